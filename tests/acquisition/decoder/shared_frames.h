#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Real frames captured by other projects, in the shared folder beside the
// checkout, or in the one DORVANEL_SHARED_FRAMES names.
inline QString sharedFolder() {
    const QString chosen = qEnvironmentVariable("DORVANEL_SHARED_FRAMES");
    return chosen.isEmpty() ? QStringLiteral(DORVANEL_SHARED_FRAMES) : chosen;
}

inline QByteArray sharedFrames(const QString& name) {
    QFile file(sharedFolder() + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
