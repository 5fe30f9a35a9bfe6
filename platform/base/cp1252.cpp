#include "platform/base/cp1252.h"

#include <algorithm>
#include <array>

namespace cp1252 {

namespace {

// The characters of bytes 0x80 to 0x9F. The five bytes that the code page
// leaves undefined stand for the control characters of the same number.
constexpr std::array<char16_t, 32> kHighCharacters = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every other byte is the character of the same number.
constexpr std::array<char16_t, 256> kCharacters = [] {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = b >= 0x80 && b < 0xA0 ? kHighCharacters[size_t(b - 0x80)] : char16_t(b);
    return table;
}();

// What stands for a character that the code page does not have.
constexpr char kSubstitute = 0x1A;

char byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    const auto* found = std::find(kHighCharacters.begin(), kHighCharacters.end(), c);
    return found == kHighCharacters.end() ? kSubstitute
                                          : char(0x80 + (found - kHighCharacters.begin()));
}

} // namespace

QByteArray encode(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane, one of a pair, has no byte either.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(byteOf(c.unicode()));
    }
    return bytes;
}

QString decode(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char b : bytes)
        *out++ = kCharacters[static_cast<unsigned char>(b)];
    return text;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    for (const QStringView line : lineViews(text))
        lines.append(line.toString());
    return lines;
}

std::vector<QStringView> lineViews(QStringView text) {
    std::vector<QStringView> lines;
    qsizetype begin = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.push_back(text.sliced(begin, i - begin));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.push_back(text.sliced(begin));
    return lines;
}

QByteArray encodeLines(const QStringList& lines) {
    return encodeLineViews(std::vector<QStringView>(lines.begin(), lines.end()));
}

QByteArray encodeLineViews(const std::vector<QStringView>& lines) {
    qsizetype size = 0;
    for (const QStringView line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QStringView line : lines) {
        text += line;
        text += u"\r\n";
    }
    return encode(text);
}

} // namespace cp1252
