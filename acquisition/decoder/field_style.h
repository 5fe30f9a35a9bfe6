#pragma once

#include "platform/ui/reading_field.h"

#include <QColor>
#include <QPalette>

// Background of a reading field: black, grey RGB(128,128,128) for a reading
// that is not in use, or a current field's own colour.
inline void setFieldColor(ReadingField* field, const QColor& color) {
    QPalette palette = field->palette();
    if (palette.color(QPalette::Base) == color)
        return;
    palette.setColor(QPalette::Base, color);
    field->setPalette(palette);
}

inline QColor fieldColor(const ReadingField* field) {
    return field->palette().color(QPalette::Base);
}

inline const QColor kFieldBlack(0, 0, 0);
inline const QColor kFieldGrey(128, 128, 128);
