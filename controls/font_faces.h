#pragma once

#include <QString>
#include <QStringList>

// The families a text is drawn in: the face the design names, when the
// system has it, then narrow faces of about its width, so that the design's
// texts keep to their places where that face is missing.
QStringList fontFamilies(const QString& designFace);
