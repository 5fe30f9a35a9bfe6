#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file's whole content atomically: the bytes go to a hidden
// temporary file in the same folder (see file_sync.h), which is flushed to
// the disk and then renamed over the file, and the folder is flushed after
// the rename. A failure at any step up to the rename, the flush included,
// leaves the file as it was and throws FileError; a failure to flush the
// folder throws FileError too, the new content being then in place but not
// known to survive a crash.
void writeFileAtomically(const QString& path, const QByteArray& content);
