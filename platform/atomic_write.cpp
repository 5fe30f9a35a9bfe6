/*
 * Replaces a file's content through QSaveFile, which writes to a temporary file and puts it in
 * place only at commit; a failed open, short write or commit throws FileError naming the path.
 */
#include "platform/atomic_write.h"

#include "platform/file_error.h"

#include <QSaveFile>

void writeFileAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    if (file.write(content) != content.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.commit())
        throw FileError(path, file.errorString());
}
