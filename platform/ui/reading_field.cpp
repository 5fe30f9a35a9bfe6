/*
 * A field that paints its own text: the setters store the text or alignment and ask for a repaint
 * only when it changes, and paintEvent lays it out.
 */
#include "platform/ui/reading_field.h"

#include <QPainter>

ReadingField::ReadingField(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle with Base, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void ReadingField::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

void ReadingField::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    update();
}

void ReadingField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Text));
    // TextSingleLine keeps a text with line breaks on one line, inset by kMargin on both sides.
    painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), int(alignment_) | Qt::TextSingleLine,
                     text_);
}
