#pragma once

#include <QApplication>

#include <functional>

// The application of both programs: an error that escapes an event handler
// (a timer tick, a click, a received packet) is shown in one error box once
// the handler has returned, and the program keeps running: a timer whose
// tick failed ticks on while the box is open.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs a handler and shows an error that escapes it in the error box, as the
// application does for an event, without unwinding the framework's code
// that called the handler.
void runGuarded(const std::function<void()>& handler);
