#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The strip chart's samples, oldest first: each line as it was given, and
// beside it the numbers of its first eight fields, taken apart once when the
// line is stored.
class SampleStore {
public:
    static constexpr int kFields = 8;

    struct Values {
        std::array<double, kFields> value{}; // 0 where the line has no field
        int count = 0;                       // fields of the line, at most kFields
    };

    const QStringList& lines() const { return lines_; }
    qsizetype size() const { return lines_.size(); }
    bool isEmpty() const { return lines_.isEmpty(); }
    const Values& values(qsizetype index) const { return values_[index]; }

    void append(const QString& line);
    // Removes the `count` oldest samples.
    void removeOldest(qsizetype count);
    void removeAt(qsizetype index);
    void clear();
    void assign(const QStringList& lines);

private:
    QStringList lines_;
    QList<Values> values_;
};
