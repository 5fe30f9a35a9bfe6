#pragma once

class QColor;
class QFont;
class QLabel;
class QString;
class QVBoxLayout;
class QWidget;

// Labels as the programs' windows show them.

// A centred line of text in `font`, named `name`, added to the layout of
// `parent`.
QLabel* addCentredLine(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& text,
                       const QFont& font);

// Draws the widget's own text (a label's, a group box's title) in `color`.
void setTextColor(QWidget* widget, const QColor& color);
