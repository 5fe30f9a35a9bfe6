#include "controls/font_faces.h"

// The design's face comes first, then two fixed fallback families, in that order.
QStringList fontFamilies(const QString& designFace) {
    return {designFace, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")};
}
