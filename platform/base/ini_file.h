#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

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

// The content of one INI file, parsed once: every lookup goes straight to
// its section and key.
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

    // Calls visit with the name and the value (read as readString reads it)
    // of every key line of the section, in the file's order; a name that
    // comes again is visited again, although only its first line counts.
    template <class Visit> void forEachKey(QStringView section, Visit visit) const {
        if (const Section* found = findSection(section)) {
            for (const QStringView line : found->lines) {
                const qsizetype equals = line.indexOf(u'=');
                if (equals >= 0)
                    visit(keyName(line, equals), valueOf(line, equals));
            }
        }
    }

    void setString(QStringView section, QStringView key, const QString& value);
    void setInteger(QStringView section, QStringView key, int32_t value);
    // Removes every key of the section; the section itself stays.
    void clearKeys(QStringView section);

private:
    // A section or key name; names match without regard to case, one UTF-16
    // unit at a time (every CP1252 character is one unit).
    struct Name {
        QStringView text;
        bool operator==(const Name& other) const;
        size_t hash(size_t seed) const;
        friend size_t qHash(const Name& name, size_t seed) { return name.hash(seed); }
    };
    using KeyIndex = QHash<Name, qsizetype>; // the first line of each key name
    struct Section {
        QStringView header;             // the "[name]" line as it stands
        std::vector<QStringView> lines; // the lines up to the next section
        // Made at the first lookup: a stored table is read by walking its
        // sections and never needs one.
        mutable std::optional<KeyIndex> keys;
    };
    void addSection(QStringView header);
    QStringView keep(QString line);
    const Section* findSection(QStringView name) const;
    Section* findSection(QStringView name);
    // The name of a "key=value" line; nothing for a line without "=".
    static std::optional<QStringView> keyName(QStringView line);
    // The name and the value of a key line whose "=" is at equals.
    static QStringView keyName(QStringView line, qsizetype equals);
    static QString valueOf(QStringView line, qsizetype equals);
    static KeyIndex& keysOf(const Section& section);
    // The key's line in the section; -1 when either is missing.
    static qsizetype keyLine(const Section* section, QStringView key);

    QString path_;
    // Every line views text_ (the content as read) or a line kept in
    // written_ (a line a write made). Neither changes once viewed, and a copy
    // of the document shares them, so the views stay valid.
    QString text_;
    std::deque<QString> written_;
    std::vector<QStringView> preamble_; // the lines before the first section
    std::vector<Section> sections_;
    QHash<Name, size_t> sectionIndex_; // the first section of each name
};

// An INI file on disk. No file stays open between operations: a read loads
// the whole file, a write replaces it atomically (see atomic_write.h), so the
// file never holds less than the old or the new content.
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

    // Replaces the file's content with the document, in one write.
    void replace(const IniDocument& document);
    // A batch of writes: reads the file, lets edit change the document, then
    // replaces the file once. When edit or the write throws, the file keeps
    // its old content.
    void update(const std::function<void(IniDocument&)>& edit);

private:
    QString path_;
};
