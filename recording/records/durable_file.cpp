#include "recording/records/durable_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durable {
namespace {

[[noreturn]] void fail(const QString& path, int error) {
    throw FileError(path, qt_error_string(error));
}

// Writes all of `bytes`, retrying partial writes; returns 0 or the errno.
int writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

int fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The folder entry of a new file; some file systems refuse to sync a folder,
// which leaves the file itself durable, so that refusal is not an error.
void syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsyncRetrying(fd);
    ::close(fd);
}

} // namespace

bool exists(const QString& path) {
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool create(const QString& path, const QByteArray& content) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        fail(path, errno);
    }
    int error = writeAll(fd, content);
    if (error == 0)
        error = fsyncRetrying(fd);
    ::close(fd);
    if (error != 0) {
        ::unlink(name.constData());
        fail(path, error);
    }
    syncFolderOf(path);
    return true;
}

void append(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        fail(path, errno);
    struct stat before;
    if (::fstat(fd, &before) != 0) {
        const int error = errno;
        ::close(fd);
        fail(path, error);
    }
    int error = writeAll(fd, bytes);
    if (error == 0)
        error = fsyncRetrying(fd);
    if (error != 0) {
        // Never leave part of a row behind.
        if (::ftruncate(fd, before.st_size) == 0)
            fsyncRetrying(fd);
        ::close(fd);
        fail(path, error);
    }
    ::close(fd);
}

} // namespace durable
