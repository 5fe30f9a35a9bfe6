#include "platform/base/atomic_write.h"

#include "platform/base/file_error.h"

#include <QSaveFile>

void writeFileAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    // Unbuffered, so that a failing write() reports it: the buffer that
    // commit() would flush has its errors ignored, and commit() would then
    // rename a truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(path, file.errorString());
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}
