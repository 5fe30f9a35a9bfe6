#pragma once

#include <QFont>
#include <QSize>
#include <QString>

namespace fitting_text {

// The text itself when it holds at most `length` characters, else its first
// `length` characters followed by "…".
QString shortened(const QString& text, qsizetype length);

// The text as a message box can show it within `room` in `font`: a word
// wider than the box's text column is broken, and the lines that would not
// fit in the height are left out, "…" ending the last one kept.
QString cut(const QString& text, const QSize& room, const QFont& font);

} // namespace fitting_text
