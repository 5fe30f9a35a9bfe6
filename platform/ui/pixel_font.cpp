#include "platform/ui/pixel_font.h"

#include <QFont>
#include <QStringList>

QFont pixelFont(int pixels, bool bold) {
    // Narrow faces first: the design's captions fit their places in them.
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
