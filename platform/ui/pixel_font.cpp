/*
 * Builds the programs' font from a pixel height and a weight, over a family list that falls back
 * to narrower faces.
 */
#include "platform/ui/pixel_font.h"

#include <QFont>

QStringList fontFamilies(const QString& designFace) {
    return {designFace, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")};
}

QFont pixelFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies(fontFamilies(QStringLiteral("Arial")));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
