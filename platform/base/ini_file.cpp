/*
 * Reads and edits INI files as CP1252 text while keeping every untouched line as it was. The
 * document holds views into the decoded text, and each line that a setter writes is kept in
 * written_, which those views point into. Section and key names compare without regard to case and
 * are looked up through hash indexes: sections are indexed on load, and each section's keys on its
 * first lookup. IniFile ties a document to a path: read accepts only a regular file within
 * kMaxFileSize, and update reads, edits and atomically replaces the whole file.
 */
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
    // The last ']' closes the name, and a header lacking one takes the rest of the line: "[ Main ]
    // x" gives "Main", and "[Main" gives "Main".
    const qsizetype close = text.lastIndexOf(u']');
    return trimBlanks(close > 0 ? text.sliced(1, close - 1) : text.sliced(1));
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
    // A value of 'a' would read back as a, so it is stored as "'a'"; reading strips only the outer
    // double quotes and gives 'a' again.
    const bool changedByReading =
        !text.isEmpty() &&
        (isBlank(text.front()) || isBlank(text.back()) ||
         (text.size() >= 2 && isQuote(text.front()) && text.back() == text.front()));
    return changedByReading ? u'"' + text + u'"' : text;
}

// ASCII letters fold without a table lookup, and other units use Qt case folding, one unit at a
// time.
char16_t foldedUnit(QChar c) {
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return c.toCaseFolded().unicode();
}

QString typeName(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("un dossier");
    if (S_ISFIFO(mode))
        return QStringLiteral("un tube nommé");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("un périphérique");
    if (S_ISSOCK(mode))
        return QStringLiteral("un socket");
    return QStringLiteral("d'un autre type");
}

// Why a file of this status is not read, or nothing when it may be.
std::optional<QString> refusal(const struct stat& status) {
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("n'est pas un fichier ordinaire (%1) ; les réglages ne sont lus "
                              "que dans des fichiers ordinaires")
            .arg(typeName(status.st_mode));
    if (status.st_size > IniFile::kMaxFileSize)
        return QStringLiteral("contient %1 octets, plus que les %2 octets permis à un fichier "
                              "de réglages")
            .arg(status.st_size)
            .arg(IniFile::kMaxFileSize);
    return std::nullopt;
}

} // namespace

bool IniDocument::Name::operator==(const Name& other) const {
    if (text.size() != other.text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (foldedUnit(text[i]) != foldedUnit(other.text[i]))
            return false;
    }
    return true;
}

// The hash is fed the same folding as operator==, so "Port" and "PORT" are equal and hash alike.
size_t IniDocument::Name::hash(size_t seed) const {
    size_t hash = seed ^ 0xcbf29ce484222325u; // FNV-1a
    for (const QChar c : text)
        hash = (hash ^ foldedUnit(c)) * 0x100000001b3u;
    return hash;
}

IniDocument::IniDocument(QString path, const QByteArray& cp1252Content)
    : path_(std::move(path)), text_(cp1252::decode(cp1252Content)) {
    // A line before any header goes to the preamble. Each header starts a new Section even when
    // its name repeats, so duplicates are written back.
    for (const QStringView line : cp1252::lineViews(text_)) {
        if (sectionName(line))
            sections_.push_back(Section{line, {}, std::nullopt});
        else
            (sections_.empty() ? preamble_ : sections_.back().lines).push_back(line);
    }
    // Backwards, so that the first section of a name is the one indexed.
    sectionIndex_.reserve(qsizetype(sections_.size()));
    for (size_t i = sections_.size(); i-- > 0;)
        sectionIndex_.insert(Name{*sectionName(sections_[i].header)}, i);
}

void IniDocument::addSection(QStringView header) {
    const Name name{*sectionName(header)};
    // A repeated name keeps pointing at the earlier section, as on loading.
    if (!sectionIndex_.contains(name))
        sectionIndex_.insert(name, sections_.size());
    sections_.push_back(Section{header, {}, std::nullopt});
}

QStringView IniDocument::keep(QString line) {
    written_.push_back(std::move(line));
    return written_.back();
}

const IniDocument::Section* IniDocument::findSection(QStringView name) const {
    const auto found = sectionIndex_.constFind(Name{name});
    return found == sectionIndex_.cend() ? nullptr : &sections_[*found];
}

IniDocument::Section* IniDocument::findSection(QStringView name) {
    return const_cast<Section*>(std::as_const(*this).findSection(name));
}

std::optional<QStringView> IniDocument::keyName(QStringView line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return keyName(line, equals);
}

QStringView IniDocument::keyName(QStringView line, qsizetype equals) {
    return trimBlanks(line.first(equals));
}

QString IniDocument::valueOf(QStringView line, qsizetype equals) {
    QStringView value = trimBlanks(line.sliced(equals + 1));
    // Only a matching pair of quotes is removed, so 'x keeps its quote; the result is cut to
    // kMaxValueLength characters.
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value.first(std::min(value.size(), kMaxValueLength)).toString();
}

IniDocument::KeyIndex& IniDocument::keysOf(const Section& section) {
    // The index is built on the first lookup and reset by clearKeys; setString adds to it when it
    // inserts a key.
    if (!section.keys) {
        KeyIndex& keys = section.keys.emplace();
        keys.reserve(qsizetype(section.lines.size()));
        // Backwards, so that the first line of a name is the one indexed.
        for (qsizetype line = qsizetype(section.lines.size()); line-- > 0;) {
            if (const std::optional<QStringView> name = keyName(section.lines[line]))
                keys.insert(Name{*name}, line);
        }
    }
    return *section.keys;
}

qsizetype IniDocument::keyLine(const Section* section, QStringView key) {
    // -1 stands for a missing section or a missing key.
    return section ? keysOf(*section).value(Name{key}, -1) : -1;
}

QByteArray IniDocument::toBytes() const {
    // Sections are written in their stored order, each header followed by its lines, so comments
    // and unknown lines are kept.
    std::vector<QStringView> lines = preamble_;
    for (const Section& section : sections_) {
        lines.push_back(section.header);
        lines.insert(lines.end(), section.lines.begin(), section.lines.end());
    }
    return cp1252::encodeLineViews(lines);
}

bool IniDocument::hasKey(QStringView section, QStringView key) const {
    return keyLine(findSection(section), key) >= 0;
}

QString IniDocument::readString(QStringView section, QStringView key,
                                const QString& fallback) const {
    const Section* found = findSection(section);
    const qsizetype line = keyLine(found, key);
    if (line < 0)
        return fallback;
    const QStringView text = found->lines[line];
    // The key index lists only lines that hold '=', so indexOf finds it.
    return valueOf(text, text.indexOf(u'='));
}

int32_t IniDocument::readInteger(QStringView section, QStringView key, int32_t fallback) const {
    const QString text = readString(section, key, QString());
    // Any text that parseInt32 rejects gives fallback, as a missing key does.
    return parseInt32(text).value_or(fallback);
}

void IniDocument::setString(QStringView section, QStringView key, const QString& value) {
    Section* found = findSection(section);
    if (!found) {
        // A missing section is appended at the end of the file, with its name as given.
        addSection(keep(u'[' + section.toString() + u']'));
        found = &sections_.back();
    }
    std::vector<QStringView>& lines = found->lines;
    const qsizetype line = keyLine(found, key);
    if (line >= 0) {
        // The existing key keeps its spelling and its place; only the value text changes, so the
        // index stays valid.
        lines[line] = keep(keyName(lines[line])->toString() + u'=' + storedForm(value));
        return;
    }
    // The new key goes after the last non-blank line, so trailing blank lines stay at the
    // section's end: lines a=1, "", "" get the key at index 1.
    qsizetype last = qsizetype(lines.size()) - 1;
    while (last >= 0 && trimBlanks(lines[last]).isEmpty())
        --last;
    // Only blank lines follow: no key moves.
    const QStringView newLine = keep(key.toString() + u'=' + storedForm(value));
    KeyIndex& keys = keysOf(*found);
    const Name name{*keyName(newLine)};
    if (!keys.contains(name))
        keys.insert(name, last + 1);
    lines.insert(lines.begin() + (last + 1), newLine);
}

void IniDocument::setInteger(QStringView section, QStringView key, int32_t value) {
    setString(section, key, QString::number(value));
}

void IniDocument::clearKeys(QStringView section) {
    Section* found = findSection(section);
    if (!found)
        return;
    // Lines without '=' stay. The key index is dropped and rebuilt on the next lookup.
    std::erase_if(found->lines, [](QStringView line) { return line.contains(u'='); });
    found->keys.reset();
}

// The type is checked before the open, so that no device or pipe is ever
// opened, and again on the opened descriptor, in case the name changed in
// between; the open does not wait on a pipe either way.
IniDocument IniFile::read() const {
    const QByteArray name = QFile::encodeName(path_);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        // A missing file reads as an empty document, so a first update creates it.
        if (errno == ENOENT)
            return IniDocument(path_, {});
        throw FileError(path_, systemReason());
    }
    if (const std::optional<QString> reason = refusal(status))
        throw FileError(path_, *reason);

    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        throw FileError(path_, systemReason());
    // Asking for one byte more than allowed reveals a file that grew after the check: with 1000
    // allowed, 1001 bytes read means the file is too large.
    const QByteArray content = readCheckedFile(file, path_, kMaxFileSize + 1, refusal);
    if (content.size() > kMaxFileSize)
        throw FileError(path_, QStringLiteral("a dépassé pendant sa lecture les %1 octets "
                                              "permis à un fichier de réglages")
                                   .arg(kMaxFileSize));
    return IniDocument(path_, content);
}

void IniFile::replace(const IniDocument& document) {
    writeFileAtomically(path_, document.toBytes());
}

// The whole file is rewritten after edit, even when edit changes nothing.
void IniFile::update(const std::function<void(IniDocument&)>& edit) {
    IniDocument document = read();
    edit(document);
    replace(document);
}
