#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPalette>

// Background of a reading field: black, grey RGB(128,128,128) for a reading
// that is not in use, or a current field's own colour.
inline void setFieldColor(QLineEdit* field, const QColor& color) {
    QPalette palette = field->palette();
    if (palette.color(QPalette::Base) == color)
        return;
    palette.setColor(QPalette::Base, color);
    field->setPalette(palette);
}

// Puts a text in a reading field. The same text again changes nothing, so the
// field is not redrawn and keeps what the user selected in it.
inline void showText(QLineEdit* field, const QString& text) {
    if (field->text() != text)
        field->setText(text);
}

inline QColor fieldColor(const QLineEdit* field) {
    return field->palette().color(QPalette::Base);
}

inline const QColor kFieldBlack(0, 0, 0);
inline const QColor kFieldGrey(128, 128, 128);
