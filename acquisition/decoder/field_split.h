#pragma once

#include <QString>
#include <QStringList>

// Splits yellow-tariff group data into fields at ":" and at blanks.
// Characters of code 1 to 32 around the delimiters are skipped; a field ends
// at ":" or at a character of code 32 or less; a field that starts with a
// double quote runs to the closing quote (two quotes inside stand for one);
// a ":" that is the very last character adds one empty field. The data ends
// at its first NUL character.
QStringList splitFields(const QString& data);
