#include "platform/base/cp1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cp1252 {

QByteArray encode(const QString& text) {
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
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
