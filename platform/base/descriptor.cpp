/*
 * Wraps a POSIX descriptor with loops that retry reads and writes interrupted by a signal, and
 * reads a file only after a caller-supplied check of its fstat status.
 */
#include "platform/base/descriptor.h"

#include "platform/base/file_error.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

Descriptor::~Descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<QByteArray> Descriptor::readUpTo(qsizetype limit) const {
    QByteArray bytes;
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        // Each read asks for at most 64 KiB and never more than is left under limit, so the result
        // never exceeds limit; a limit of 100000 gives a read of 65536, then one of at most 34464.
        const size_t wanted = size_t(std::min(qsizetype(sizeof chunk), limit - bytes.size()));
        const ssize_t n = ::read(fd_, chunk, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

bool Descriptor::writeAll(const QByteArray& bytes) const {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray
readCheckedFile(const Descriptor& file, const QString& path, qsizetype limit,
                const std::function<std::optional<QString>(const struct stat&)>& refusal) {
    struct stat status {};
    // The status comes from the open descriptor, so the check applies to the very file that is
    // then read.
    if (::fstat(file.get(), &status) != 0)
        throw FileError(path, systemReason());
    if (const std::optional<QString> reason = refusal(status))
        throw FileError(path, *reason);
    const std::optional<QByteArray> content = file.readUpTo(limit);
    if (!content)
        throw FileError(path, systemReason());
    return *content;
}
