#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file's whole content atomically: the bytes go to a temporary
// file in the same folder, which is flushed to disk and then renamed over the
// file. A failure at any step leaves the file as it was and throws FileError.
void writeFileAtomically(const QString& path, const QByteArray& content);
