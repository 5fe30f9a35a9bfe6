#include "recording/records/durable_file.h"

#include "platform/base/file_sync.h"
#include "platform/base/system_reason.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace durable {
namespace {

[[noreturn]] void fail(const QString& path, int error) {
    throw FileError(path, systemReason(error));
}

FileStamp stampOfStatus(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

// The size of the file, none when it does not exist.
std::optional<off_t> sizeOf(const QString& path) {
    const std::optional<FileStamp> stamp = stampOf(path);
    return stamp ? std::optional<off_t>(stamp->size) : std::nullopt;
}

// What goes before a row so that it starts a line of its own: nothing after
// a line end, else the end the last line lacks. Answers 0 or the errno.
int lineEndMissing(int fd, off_t size, QByteArray& end) {
    end.clear();
    if (size == 0)
        return 0;
    char last = 0;
    const ssize_t n = ::pread(fd, &last, 1, size - 1);
    if (n < 0)
        return errno == EBADF ? 0 : errno;
    if (n == 1 && last != '\n')
        end = last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
    return 0;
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
    const QByteArray temporary = file_sync::writeBeside(path, content);
    int error = renameWithoutReplacing(temporary, name);
    if (error == EEXIST && replaceEmpty && sizeOf(path) == 0)
        error = ::rename(temporary.constData(), name.constData()) == 0 ? 0 : errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        if (error == EEXIST)
            return false;
        fail(path, error);
    }
    file_sync::syncFolderOf(path); // the file itself is durable already
    return true;
}

} // namespace

std::optional<FileStamp> stampOf(const QString& path) {
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOfStatus(info);
}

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

FileStamp append(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) // a file we may only write: its end is not looked at
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        fail(path, errno);
    struct stat before;
    QByteArray end;
    int error = ::fstat(fd, &before) == 0 ? lineEndMissing(fd, before.st_size, end) : errno;
    if (error != 0) {
        ::close(fd);
        fail(path, error);
    }
    error = file_sync::writeAll(fd, end + bytes);
    if (error == 0)
        error = file_sync::syncFile(fd);
    struct stat after;
    if (error == 0 && ::fstat(fd, &after) != 0)
        error = errno;
    if (error != 0) {
        // Never leave part of a row behind.
        if (::ftruncate(fd, before.st_size) == 0)
            file_sync::syncFile(fd);
        ::close(fd);
        fail(path, error);
    }
    ::close(fd);
    return stampOfStatus(after);
}

} // namespace durable
