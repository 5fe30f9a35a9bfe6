#pragma once

#include <QByteArray>
#include <QString>

#include "platform/base/file_error.h"

#include <optional>
#include <sys/types.h>

// Record files: every write reaches the disk whole before the call returns,
// or leaves the file as it was and raises FileError. Folders are never
// created here.
namespace durable {

// What tells a file from another one and from itself changed: its device and
// inode, its size and the time of its last change.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 changeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file's stamp, none when it does not exist.
std::optional<FileStamp> stampOf(const QString& path);

bool exists(const QString& path);

// True when the file exists and holds at least one byte.
bool hasContent(const QString& path);

// Creates the file holding `content` (possibly nothing). The content goes to
// a temporary file in the same folder, flushed to the disk, which then takes
// the name without replacing any file: at any moment, a crash included, the
// file is either absent or whole. Returns false, writing nothing, when the
// file exists already.
bool create(const QString& path, const QByteArray& content);

// As create, but an existing empty file is replaced as well (a file cut
// short between its creation and its first line).
bool createOrReplaceEmpty(const QString& path, const QByteArray& content);

// Appends `bytes` to an existing file and flushes it to the disk; a file
// whose last line has no end (a copy cut short) gets CR LF first, or LF
// after a lone CR. On failure the file is cut back to its previous size.
// Returns the file's stamp once written.
FileStamp append(const QString& path, const QByteArray& bytes);

} // namespace durable
