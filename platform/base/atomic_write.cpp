/*
 * Puts new content in place of a file: it writes a flushed temporary file beside the real target,
 * renames it over that target, then flushes the folder. The existing file's permission bits
 * (st_mode & 07777, e.g. 0640) go to the temporary file; a missing file gives no mode, so the file
 * is created with 0666 less the umask.
 */
#include "platform/base/atomic_write.h"

#include "platform/base/file_sync.h"
#include "platform/base/system_reason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

void writeFileAtomically(const QString& path, const QByteArray& content) {
    // A link keeps its place: its target gets the content.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const QByteArray name = QFile::encodeName(target);

    // A file that is replaced keeps its permissions.
    std::optional<mode_t> mode;
    struct stat existing;
    if (::stat(name.constData(), &existing) == 0)
        mode = existing.st_mode & 07777;

    const QByteArray temporary = file_sync::writeBeside(target, content, mode);
    if (::rename(temporary.constData(), name.constData()) != 0) {
        // errno is saved before unlink, which may change it; the temporary file is removed so that
        // no leftover stays beside the target.
        const int error = errno;
        ::unlink(temporary.constData());
        throw FileError(path, systemReason(error));
    }
    if (const int error = file_sync::syncFolderOf(target))
        throw FolderSyncError(path, systemReason(error));
}
