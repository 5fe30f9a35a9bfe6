#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a fixture file of tests/decoder/data.
inline QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(DORVANEL_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
