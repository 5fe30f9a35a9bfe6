#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// The INI dialect of the settings files:
// - CP1252 text with CR LF line ends; "[name]" opens a section, "key=value"
//   lines follow; other lines are kept as they are and never match a key.
// - Section and key names match without regard to case; the first section
//   and the first key of a name count.
// - A value is read with its leading and trailing blanks removed and one
//   enclosing pair of double or single quotes dropped; at most 2047
//   characters of it are read.
// - Writing replaces an existing key's value in place, or adds the key after
//   the last line of its section; a missing section is added at the end.
//   A value is written so that it reads back unchanged: enclosed in double
//   quotes when it has outer blanks or an enclosing pair of quotes; a line
//   break in it becomes a blank.
// - Integers are written in decimal; an integer read from a value that is not
//   a decimal integer gives the caller's default.

// The parsed content of one INI file.
class IniDocument {
public:
    static constexpr qsizetype kMaxValueLength = 2047;

    IniDocument() = default;
    // path only names the file in error messages.
    IniDocument(QString path, const QByteArray& cp1252Content);

    const QString& path() const { return path_; }
    QByteArray toBytes() const;

    bool hasKey(QStringView section, QStringView key) const;
    QString readString(QStringView section, QStringView key, const QString& fallback) const;
    int32_t readInteger(QStringView section, QStringView key, int32_t fallback) const;

    void setString(QStringView section, QStringView key, const QString& value);
    // Removes every key of the section; the section itself stays.
    void clearKeys(QStringView section);

private:
    struct Span {
        qsizetype header = -1; // line of "[name]", -1 when the section is missing
        qsizetype end = 0;     // one past the section's last line
    };
    Span findSection(QStringView section) const;
    qsizetype findKey(const Span& span, QStringView key) const;

    QString path_;
    QStringList lines_;
};

// An INI file on disk. No file stays open between operations: every read
// loads the file afresh and every write replaces the whole file atomically
// (see atomic_write.h), so each key reaches the file when it is written and
// the file never holds less than the old or the new content.
// Only a regular file (or a link to one) of at most kMaxFileSize bytes is
// read; anything else is refused without waiting on it. A missing file reads
// as an empty document and is created by the first write. Errors throw
// FileError naming the file.
class IniFile {
public:
    // Room for the largest stored table the program reads (a million cells,
    // about 10 MB) and far less than would strain the memory.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    explicit IniFile(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    IniDocument read() const;

    void writeString(QStringView section, QStringView key, const QString& value);
    void writeInteger(QStringView section, QStringView key, int32_t value);
    // Replaces the file's content with the document, in one write.
    void replace(const IniDocument& document);

private:
    QString path_;
};
