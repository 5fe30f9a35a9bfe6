#include "platform/base/ini_file.h"

#include "platform/base/atomic_write.h"
#include "platform/base/cp1252.h"
#include "platform/base/descriptor.h"
#include "platform/base/file_error.h"
#include "platform/base/int_text.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The profile functions trim blanks and tabs only: a no-break space (which a
// scrambled older-form secret may hold) belongs to the value.
QStringView trimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

// The name of a "[name]" line; nothing for any other line.
std::optional<QStringView> sectionName(QStringView line) {
    const QStringView text = trimBlanks(line);
    if (!text.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = text.lastIndexOf(u']');
    return trimBlanks(close > 0 ? text.sliced(1, close - 1) : text.sliced(1));
}

bool isKeyLine(QStringView line, QStringView key) {
    const qsizetype equals = line.indexOf(u'=');
    return equals >= 0 && trimBlanks(line.first(equals)).compare(key, Qt::CaseInsensitive) == 0;
}

QStringView rawValue(QStringView line) {
    return trimBlanks(line.sliced(line.indexOf(u'=') + 1));
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// The text to write for a value so that it reads back as itself. A line break
// would end the line and start another key: it becomes a blank. A value that
// reading would change (outer blanks, an enclosing pair of quotes) is written
// enclosed in double quotes, which reading drops.
QString storedForm(const QString& value) {
    QString text = value;
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    const bool changedByReading =
        !text.isEmpty() &&
        (isBlank(text.front()) || isBlank(text.back()) ||
         (text.size() >= 2 && isQuote(text.front()) && text.back() == text.front()));
    return changedByReading ? u'"' + text + u'"' : text;
}

QString typeName(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("of another type");
}

// Why a file of this status is not read, or nothing when it may be.
std::optional<QString> refusal(const struct stat& status) {
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("is not a regular file (%1); settings are read from regular "
                              "files only")
            .arg(typeName(status.st_mode));
    if (status.st_size > IniFile::kMaxFileSize)
        return QStringLiteral("holds %1 bytes, more than the %2 bytes a settings file may hold")
            .arg(status.st_size)
            .arg(IniFile::kMaxFileSize);
    return std::nullopt;
}

} // namespace

IniDocument::IniDocument(QString path, const QByteArray& cp1252Content)
    : path_(std::move(path)), lines_(cp1252::splitLines(cp1252::decode(cp1252Content))) {}

QByteArray IniDocument::toBytes() const {
    return cp1252::encodeLines(lines_);
}

IniDocument::Span IniDocument::findSection(QStringView section) const {
    Span span;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const std::optional<QStringView> name = sectionName(lines_.at(i));
        if (!name)
            continue;
        if (span.header >= 0) {
            span.end = i;
            return span;
        }
        if (name->compare(section, Qt::CaseInsensitive) == 0)
            span.header = i;
    }
    span.end = lines_.size();
    return span;
}

qsizetype IniDocument::findKey(const Span& span, QStringView key) const {
    if (span.header < 0)
        return -1;
    for (qsizetype i = span.header + 1; i < span.end; ++i) {
        if (isKeyLine(lines_.at(i), key))
            return i;
    }
    return -1;
}

bool IniDocument::hasKey(QStringView section, QStringView key) const {
    return findKey(findSection(section), key) >= 0;
}

QString IniDocument::readString(QStringView section, QStringView key,
                                const QString& fallback) const {
    const qsizetype line = findKey(findSection(section), key);
    if (line < 0)
        return fallback;
    QStringView value = rawValue(lines_.at(line));
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.first(std::min(value.size(), kMaxValueLength)).toString();
}

int32_t IniDocument::readInteger(QStringView section, QStringView key, int32_t fallback) const {
    const QString text = readString(section, key, QString());
    return parseInt32(text).value_or(fallback);
}

void IniDocument::setString(QStringView section, QStringView key, const QString& value) {
    const Span span = findSection(section);
    const qsizetype line = findKey(span, key);
    if (line >= 0) {
        const QString& old = lines_.at(line);
        lines_[line] = trimBlanks(QStringView(old).first(old.indexOf(u'='))).toString() + u'=' +
                       storedForm(value);
        return;
    }
    const QString newLine = key.toString() + u'=' + storedForm(value);
    if (span.header < 0) {
        lines_.append(u'[' + section.toString() + u']');
        lines_.append(newLine);
        return;
    }
    qsizetype last = span.end - 1;
    while (last > span.header && trimBlanks(lines_.at(last)).isEmpty())
        --last;
    lines_.insert(last + 1, newLine);
}

void IniDocument::clearKeys(QStringView section) {
    const Span span = findSection(section);
    if (span.header < 0)
        return;
    for (qsizetype i = span.end - 1; i > span.header; --i) {
        if (lines_.at(i).contains(u'='))
            lines_.removeAt(i);
    }
}

// The type is checked before the open, so that no device or pipe is ever
// opened, and again on the opened descriptor, in case the name changed in
// between; the open does not wait on a pipe either way.
IniDocument IniFile::read() const {
    const QByteArray name = QFile::encodeName(path_);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno == ENOENT)
            return IniDocument(path_, {});
        throw FileError(path_, systemReason());
    }
    if (const std::optional<QString> reason = refusal(status))
        throw FileError(path_, *reason);

    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        throw FileError(path_, systemReason());
    if (::fstat(file.get(), &status) != 0)
        throw FileError(path_, systemReason());
    if (const std::optional<QString> reason = refusal(status))
        throw FileError(path_, *reason);
    const std::optional<QByteArray> content = file.readUpTo(kMaxFileSize + 1);
    if (!content)
        throw FileError(path_, systemReason());
    if (content->size() > kMaxFileSize)
        throw FileError(path_, QStringLiteral("grew beyond the %1 bytes a settings file may hold "
                                              "while it was read")
                                   .arg(kMaxFileSize));
    return IniDocument(path_, *content);
}

void IniFile::writeString(QStringView section, QStringView key, const QString& value) {
    IniDocument document = read();
    document.setString(section, key, value);
    replace(document);
}

void IniFile::writeInteger(QStringView section, QStringView key, int32_t value) {
    writeString(section, key, QString::number(value));
}

void IniFile::replace(const IniDocument& document) {
    writeFileAtomically(path_, document.toBytes());
}
