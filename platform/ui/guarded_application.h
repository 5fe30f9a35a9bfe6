#pragma once

#include <QApplication>

// The application of both programs: an error that escapes an event handler
// (a timer tick, a click, a received packet) is shown in one error box and
// the program keeps running.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};
