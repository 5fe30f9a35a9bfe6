#include "platform/ui/fitting_text.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace fitting_text {
namespace {

const QString kEllipsis = QStringLiteral("…");

// A message box widens its text up to half the screen, at most 500 pixels,
// and keeps room for its icon, its margins, its caption and its button.
constexpr int kWidestText = 500;
constexpr int kAroundText = 200;
constexpr int kFewestLines = 3;

// Copies the line into `out`, with a line end wherever a word is wider than
// `width`, as long as it takes at most `budget` lines once wrapped at
// `width`; false when the rest did not fit. `used` gets the lines taken.
bool wrapped(const QString& line, int width, int budget, const QFontMetrics& metrics, QString& out,
             int& used) {
    used = 1;
    int filled = 0; // width of the line being filled
    int word = 0;   // width of the word being filled
    for (const QChar c : line) {
        const int advance = metrics.horizontalAdvance(c);
        const bool breaksWord = !c.isSpace() && word + advance > width;
        // Wrapped at the last blank, the word begun goes on the next line.
        const bool wraps = !breaksWord && filled + advance > width;
        if (breaksWord || wraps) {
            if (used == budget)
                return false;
            ++used;
            filled = breaksWord ? 0 : word;
            if (breaksWord) {
                out += u'\n';
                word = 0;
            }
        }
        out += c;
        filled += advance;
        word = c.isSpace() ? 0 : word + advance;
    }
    return true;
}

} // namespace

QString shortened(const QString& text, qsizetype length) {
    return text.size() <= length ? text : text.left(length) + kEllipsis;
}

QString cut(const QString& text, const QSize& room, const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        std::max(metrics.averageCharWidth() * 10, std::min(room.width() / 2, kWidestText));
    const int maxLines =
        std::max(kFewestLines, (room.height() - kAroundText) / std::max(1, metrics.lineSpacing()));
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList kept;
    int lines = 0;
    for (const QString& line : text.split(lineEnd)) {
        QString out;
        int used = 0;
        const bool whole =
            lines < maxLines && wrapped(line, width, maxLines - lines, metrics, out, used);
        if (!whole) {
            if (lines < maxLines)
                kept << out;
            if (kept.isEmpty())
                kept << QString();
            kept.last() += kEllipsis;
            break;
        }
        lines += used;
        kept << out;
    }
    return kept.join(u'\n');
}

} // namespace fitting_text
