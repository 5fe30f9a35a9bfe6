#pragma once

#include <QString>
#include <QStringView>

// Number texts of the strip chart's samples and scale labels; "." is the
// decimal point whatever the locale.

// Fixed-point text with exactly `decimals` digits, halves rounded away from
// zero; a negative `decimals` gives the two-digit exponent form " 1.0E+0002".
QString FormatScaleValue(int decimals, double value);

// Leading blanks, an optional sign, digits, an optional "." and digits, an
// optional exponent; whatever follows is ignored. Text without a number gives 0.
double ParseSampleValue(QStringView text);

// Takes the fields of a sample line one after the other: the text before the
// next ";", or the whole rest when none is left. A ";" that ends the line opens
// no further field, so an empty line has none.
class SampleFields {
public:
    explicit SampleFields(QStringView line) : rest_(line) {}
    // False when the line has no field left.
    bool next(QStringView& field);

private:
    QStringView rest_;
};
