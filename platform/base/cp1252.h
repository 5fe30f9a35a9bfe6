#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

// Every text file of the programs is CP1252 with CR LF line ends.
namespace cp1252 {

// A character that the code page lacks (a character outside the basic plane
// included) becomes the substitute byte 0x1A.
QByteArray encode(const QString& text);
// Each byte is one character; the five bytes the code page leaves undefined
// give the control characters of the same number.
QString decode(QByteArrayView bytes);

// Splits file content into lines: CR LF, a lone CR or a lone LF ends a line.
// A final line without an end is kept; an empty content gives no line.
QStringList splitLines(const QString& text);
// The same lines as views of the text.
std::vector<QStringView> lineViews(QStringView text);

// Joins lines, each followed by CR LF.
QByteArray encodeLines(const QStringList& lines);
QByteArray encodeLineViews(const std::vector<QStringView>& lines);

} // namespace cp1252
