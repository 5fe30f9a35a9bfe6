#pragma once

#include <QString>

#include <stdexcept>

// A file that could not be read or written, or whose content cannot be used.
// what() gives "<file>: <reason>" in UTF-8.
class FileError : public std::runtime_error {
public:
    FileError(const QString& path, const QString& reason)
        : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), path_(path),
          reason_(reason) {}

    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }
    QString message() const { return QString::fromStdString(what()); }

private:
    QString path_;
    QString reason_;
};
