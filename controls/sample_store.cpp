/*
 * Keeps each sample line beside its parsed values. Every operation changes both lists alike, so
 * index i names the same sample in both. Lines are split on ";" and only the first kFields fields
 * are parsed; fields the line lacks stay 0 and are not counted.
 */
#include "controls/sample_store.h"

#include "controls/sample_text.h"

namespace {

SampleStore::Values valuesOf(const QString& line) {
    SampleStore::Values values;
    SampleFields fields(line);
    QStringView field;
    while (values.count < SampleStore::kFields && fields.next(field))
        values.value[size_t(values.count++)] = ParseSampleValue(field);
    return values;
}

} // namespace

void SampleStore::append(const QString& line) {
    lines_.append(line);
    values_.append(valuesOf(line));
}

void SampleStore::removeOldest(qsizetype count) {
    lines_.remove(0, count);
    values_.remove(0, count);
}

void SampleStore::removeAt(qsizetype index) {
    lines_.removeAt(index);
    values_.removeAt(index);
}

void SampleStore::clear() {
    lines_.clear();
    values_.clear();
}

void SampleStore::assign(const QStringList& lines) {
    lines_ = lines;
    values_.clear();
    // Values are rebuilt from the new lines, so both lists end with the same length.
    values_.reserve(lines.size());
    for (const QString& line : lines)
        values_.append(valuesOf(line));
}
