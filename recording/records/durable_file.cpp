#include "recording/records/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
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

// The size of the file, none when it does not exist.
std::optional<off_t> sizeOf(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_size;
}

// A hidden file beside `path` holding `content`, flushed to the disk; returns
// its name. A failure leaves no such file and is reported for `path`.
QByteArray writeBeside(const QString& path, const QByteArray& content) {
    const QFileInfo info(path);
    const QString prefix = info.path() + QStringLiteral("/.") + info.fileName() + u'.';
    for (int attempt = 1;; ++attempt) {
        const QByteArray name =
            QFile::encodeName(prefix + QString::number(QRandomGenerator::global()->generate(), 16));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && attempt < 16)
                continue;
            fail(path, errno);
        }
        int error = writeAll(fd, content);
        if (error == 0)
            error = fsyncRetrying(fd);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            ::unlink(name.constData());
            fail(path, error);
        }
        return name;
    }
}

// Gives the file `from` the name `to` unless that name exists (EEXIST);
// returns 0 or the errno.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second name, then the first goes.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

bool install(const QString& path, const QByteArray& content, bool replaceEmpty) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray temporary = writeBeside(path, content);
    int error = renameWithoutReplacing(temporary, name);
    if (error == EEXIST && replaceEmpty && sizeOf(path) == 0)
        error = ::rename(temporary.constData(), name.constData()) == 0 ? 0 : errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        if (error == EEXIST)
            return false;
        fail(path, error);
    }
    syncFolderOf(path);
    return true;
}

} // namespace

bool exists(const QString& path) {
    return sizeOf(path).has_value();
}

bool hasContent(const QString& path) {
    return sizeOf(path) > 0;
}

bool create(const QString& path, const QByteArray& content) {
    return install(path, content, false);
}

bool createOrReplaceEmpty(const QString& path, const QByteArray& content) {
    return install(path, content, true);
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
