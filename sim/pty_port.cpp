#include "sim/pty_port.h"

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

PtyPort::PtyPort() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        return;
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name)) {
        ::close(master_);
        master_ = -1;
        return;
    }
    path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    if (slave_ >= 0 && tcgetattr(slave_, &raw) == 0) {
        cfmakeraw(&raw);
        cfsetspeed(&raw, B9600);
        tcsetattr(slave_, TCSANOW, &raw);
    }
}

PtyPort::~PtyPort() {
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

int PtyPort::baudRate() const {
    termios settings{};
    if (slave_ < 0 || tcgetattr(slave_, &settings) != 0)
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
