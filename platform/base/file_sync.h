#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <sys/types.h>

// Writing files so that what reaches the disk is known: every step reports
// its failure, the flush to the disk included.
namespace file_sync {

// Writes all of `bytes`, retrying partial writes; returns 0 or the errno.
int writeAll(int fd, const QByteArray& bytes);

// Flushes the file to the disk; returns 0 or the errno.
int syncFile(int fd);

// Flushes the folder entries of the folder holding `path` (a new name, a
// rename) to the disk; returns 0 or the errno. A file system that cannot
// sync a folder, and a folder that may not be read, answer 0.
int syncFolderOf(const QString& path);

// A hidden temporary file beside `path` holding `content`, flushed to the
// disk, with the permissions `mode` when given; returns its name, of a form
// only this function makes (".teleinfo_cfg.ini.dorvanel-tmp-Ab12Cd"). A
// failure leaves no such file and throws FileError for `path`.
QByteArray writeBeside(const QString& path, const QByteArray& content,
                       std::optional<mode_t> mode = std::nullopt);

// Removes from `folder` the temporary files that writeBeside left for the
// files whose names `ours` accepts (a run that ended between the write and
// the rename): only names of writeBeside's form, whatever else is there.
// Files that cannot be removed stay.
void removeLeftovers(const QString& folder, const std::function<bool(QStringView name)>& ours);

} // namespace file_sync
