#pragma once

#include <QByteArray>
#include <QString>

#include "platform/base/file_error.h"

// The new content is in place, but the folder holding it could not be
// flushed: it may not survive a crash or a power cut.
class FolderSyncError : public FileError {
public:
    using FileError::FileError;
};

// Replaces the file's whole content atomically: the bytes go to a hidden
// temporary file in the same folder (see file_sync.h), which is flushed to
// the disk and then renamed over the file, and the folder is flushed after
// the rename. A failure at any step up to the rename, the flush included,
// leaves the file as it was and throws FileError; a failure to flush the
// folder throws FolderSyncError.
void writeFileAtomically(const QString& path, const QByteArray& content);
