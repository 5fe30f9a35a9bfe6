/*
 * Opens a serial device read-only and non-blocking, takes it exclusively, and switches it to raw
 * 7O1 at one of eight rates, keeping the settings it found in found_. close() writes found_ back
 * and gives up exclusivity, so every failure after tcgetattr goes through fail() to undo what was
 * done. read() reports data, nothing waiting, or failure, with errorString() naming the failure.
 */
#include "platform/device/serial_line.h"

#include "platform/base/system_reason.h"

#include <array>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Only these eight rates are accepted: 9600 gives B9600, while 250000 makes open() fail before the
// device is touched.
constexpr std::array<std::pair<int32_t, speed_t>, 8> kSpeeds = {{
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

bool speedOf(int32_t baud, speed_t& speed) {
    for (const auto& [rate, code] : kSpeeds) {
        if (rate == baud) {
            speed = code;
            return true;
        }
    }
    return false;
}

} // namespace

// The reason is read before close() runs its own calls.
bool SerialLine::fail() {
    error_ = systemReason();
    close();
    return false;
}

bool SerialLine::open(const QString& path, int32_t baud) {
    // Opening again first closes and restores any device already held.
    close();
    speed_t speed = B0;
    if (!speedOf(baud, speed)) {
        error_ = QStringLiteral("unsupported baud rate %1").arg(baud);
        return false;
    }
    fd_ = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return fail();
    // found_ is not yet valid here, so the descriptor is closed directly instead of through
    // close(), and errno is kept across ::close so fail() reports the ioctl or tcgetattr reason.
    if (::ioctl(fd_, TIOCEXCL) != 0 || ::tcgetattr(fd_, &found_) != 0) {
        const int reason = errno;
        ::close(fd_);
        fd_ = -1;
        errno = reason;
        return fail();
    }
    termios line = found_;
    ::cfmakeraw(&line);
    line.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem status lines and CREAD turns the receiver on.
    line.c_cflag |= CS7 | PARENB | PARODD | CLOCAL | CREAD;
    line.c_iflag &= ~tcflag_t(INPCK | IXON | IXOFF | IXANY);
    // With one character asked for, a read finding nothing answers EAGAIN and
    // an end of file means the line hung up.
    line.c_cc[VMIN] = 1;
    line.c_cc[VTIME] = 0;
    // A failure here goes through close(), which writes back found_ and releases exclusivity.
    if (::cfsetispeed(&line, speed) != 0 || ::cfsetospeed(&line, speed) != 0 ||
        ::tcsetattr(fd_, TCSANOW, &line) != 0)
        return fail();
    // A pseudo-terminal has no modem lines: there is nothing to lower.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &lines);
    error_.clear();
    return true;
}

void SerialLine::close() {
    if (fd_ < 0)
        return;
    ::tcsetattr(fd_, TCSANOW, &found_);
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

void SerialLine::clearInput() {
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}

int64_t SerialLine::read(char* into, int64_t size) {
    if (fd_ < 0)
        return -1;
    // Only EINTR retries; EAGAIN returns 0 at once, so the call never waits.
    for (;;) {
        const ssize_t count = ::read(fd_, into, size_t(size));
        if (count > 0)
            return count;
        if (count == 0) {
            error_ = QStringLiteral("fin de la ligne série");
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        error_ = systemReason();
        return -1;
    }
}
