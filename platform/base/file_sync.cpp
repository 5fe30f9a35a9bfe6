/*
 * Writes content to a hidden, randomly named sibling of the target, flushes it to the disk and
 * reports each POSIX failure as an errno or as a FileError. The rename is left to the caller, and
 * syncFolderOf then flushes the folder. Leftovers from interrupted runs are recognised by a
 * pattern built from the same mark and length that generate the names.
 */
#include "platform/base/file_sync.h"

#include "platform/base/file_error.h"
#include "platform/base/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_sync {
namespace {

// Sixteen names in a row that already exist end the search with the EEXIST error.
constexpr int kNameAttempts = 16;

// "." + the file's name + ".dorvanel-tmp-" + six random letters or digits:
// a name that no user gives a file, so that only ours are removed.
constexpr QStringView kTemporaryMark = u".dorvanel-tmp-";
constexpr QStringView kRandomCharacters =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 6;

// Built once, on first use. Group 1 captures the original file name, so
// ".teleinfo_cfg.ini.dorvanel-tmp-Ab12Cd" yields "teleinfo_cfg.ini".
const QRegularExpression& leftoverName() {
    static const QRegularExpression pattern(QStringLiteral("^\\.(.+)") +
                                            QRegularExpression::escape(kTemporaryMark) +
                                            QStringLiteral("[A-Za-z0-9]{%1}$").arg(kRandomLength));
    return pattern;
}

QString temporaryName(const QString& path) {
    const QFileInfo info(path);
    QString name = info.path() + QStringLiteral("/.") + info.fileName() + kTemporaryMark.toString();
    for (int i = 0; i < kRandomLength; ++i)
        name +=
            kRandomCharacters[QRandomGenerator::global()->bounded(int(kRandomCharacters.size()))];
    return name;
}

} // namespace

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
        // A write of zero bytes, with bytes still left, is reported as a full disk so that the
        // loop ends.
        if (written == 0)
            return ENOSPC;
        data += written;
        left -= written;
    }
    return 0;
}

int syncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int syncFolderOf(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno; // a folder that may not be read cannot be synced
    int error = syncFile(fd);
    ::close(fd);
    // EINVAL and ENOTSUP mean that the file system cannot sync a folder, which counts as success.
    if (error == EINVAL || error == ENOTSUP)
        error = 0;
    return error;
}

QByteArray writeBeside(const QString& path, const QByteArray& content, std::optional<mode_t> mode) {
    for (int attempt = 1;; ++attempt) {
        const QByteArray name = QFile::encodeName(temporaryName(path));
        // O_EXCL makes the open fail when the name exists, so an existing file is never reused or
        // overwritten.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST && attempt < kNameAttempts)
                continue;
            throw FileError(path, systemReason());
        }
        // fchmod on the open descriptor is not reduced by the umask, so a replaced file's 0640 is
        // kept exactly.
        int error = mode && ::fchmod(fd, *mode) != 0 ? errno : 0;
        if (error == 0)
            error = writeAll(fd, content);
        if (error == 0)
            error = syncFile(fd);
        // close can report a deferred write error; it is kept only when no earlier step failed.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0) {
            ::unlink(name.constData());
            throw FileError(path, systemReason(error));
        }
        return name;
    }
}

void removeLeftovers(const QString& folder, const std::function<bool(QStringView name)>& ours) {
    const QDir dir(folder);
    const QStringList hidden =
        dir.entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : hidden) {
        const QRegularExpressionMatch match = leftoverName().match(name);
        // The callback sees only the captured original name, so the caller decides whose temporary
        // files go.
        if (match.hasMatch() && ours(match.capturedView(1)))
            QFile::remove(dir.filePath(name));
    }
}

} // namespace file_sync
