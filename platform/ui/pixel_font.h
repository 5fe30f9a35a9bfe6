#pragma once

#include <QString>
#include <QStringList>

class QFont;

// The families the programs' texts are drawn in: the face a design names,
// when the system has it, then narrow faces of about its width, so that the
// design's texts keep to their places where that face is missing.
QStringList fontFamilies(const QString& designFace);

// The programs' font: `pixels` high, bold when asked, in the narrowest of
// the faces the design's captions were measured in.
QFont pixelFont(int pixels, bool bold);
