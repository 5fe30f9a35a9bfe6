#pragma once

#include <QByteArray>
#include <QString>

#include "platform/base/file_error.h"

// Record files: every write reaches the disk whole before the call returns,
// or leaves the file as it was and raises FileError. Folders are never
// created here.
namespace durable {

bool exists(const QString& path);

// Creates the file holding `content` (possibly nothing), flushed to the disk
// with its folder entry. Returns false, writing nothing, when the file exists
// already. On failure no file is left behind.
bool create(const QString& path, const QByteArray& content);

// Appends `bytes` to an existing file and flushes it to the disk. On failure
// the file is cut back to its previous size.
void append(const QString& path, const QByteArray& bytes);

} // namespace durable
