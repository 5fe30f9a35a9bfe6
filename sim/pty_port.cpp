#include "sim/pty_port.h"

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

bool same_line(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag;
}

} // namespace

// The far end's line settings are read and set through the master as well.
PtyPort::PtyPort() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        return;
    char name[128];
    termios raw{};
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) ||
        tcgetattr(master_, &raw) != 0) {
        ::close(master_);
        master_ = -1;
        return;
    }
    path_ = name;
    cfmakeraw(&raw);
    cfsetspeed(&raw, B9600);
    tcsetattr(master_, TCSANOW, &raw);
    tcgetattr(master_, &fresh_);
    holdFarEnd();
}

PtyPort::~PtyPort() {
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

void PtyPort::holdFarEnd() {
    slave_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

bool PtyPort::leftUnusable() {
    if (!ok())
        return false;
    if (slave_ >= 0) {
        // A program that opens the port takes it for itself; the simulator
        // then lets its own far end go, so that the program's leaving shows.
        int exclusive = 0;
        if (ioctl(slave_, TIOCGEXCL, &exclusive) == 0 && exclusive) {
            ::close(slave_);
            slave_ = -1;
        }
        return false;
    }
    pollfd farEnd{master_, 0, 0};
    if (::poll(&farEnd, 1, 0) <= 0 || !(farEnd.revents & POLLHUP))
        return false; // a program holds it
    termios line{};
    if (tcgetattr(master_, &line) != 0 || !same_line(line, fresh_))
        return true;
    holdFarEnd();
    return false;
}

int PtyPort::baudRate() const {
    termios settings{};
    if (!ok() || tcgetattr(master_, &settings) != 0)
        return 0;
    switch (cfgetospeed(&settings)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

void PtyPort::write(const std::string& bytes) {
    if (!ok() || bytes.empty())
        return;
    int waiting = 0;
    if (slave_ >= 0)
        ioctl(slave_, FIONREAD, &waiting);
    const size_t room = size_t(std::max(backlog_limit - waiting, 0));
    const size_t count = std::min(room, bytes.size());
    if (count > 0 && ::write(master_, bytes.data(), count) < 0) {
        // The terminal is full: these bytes are lost, as on the chip.
    }
}

void PtyPort::drain() {
    if (!ok())
        return;
    char buffer[512];
    while (::read(master_, buffer, sizeof buffer) > 0) {
    }
}
