#pragma once

#include <QDateTime>

// Every part that reads the time takes it from a Clock, so that tests can
// set the date and time of day.
class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time of day.
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until it is set.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2012, 5, 31), QTime(12, 0)))
        : current_(std::move(start)) {}
    QDateTime now() const override { return current_; }
    void set(const QDateTime& when) { current_ = when; }

private:
    QDateTime current_;
};
