#pragma once

#include "platform/ui/qt_french_catalogue.h"

#include <QApplication>

#include <functional>

// The application of both programs, with Qt's own texts in French (see
// qt_french_catalogue.h). An error that escapes an event handler (a timer
// tick, a click, a received packet) is shown in one error box once the
// handler has returned, and the program keeps running: a timer whose tick
// failed ticks on while the box is open.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QtFrenchCatalogue qtFrench_{*this};
};

// Runs a handler and shows an error that escapes it in the error box, as the
// application does for an event, without unwinding the framework's code
// that called the handler.
void runGuarded(const std::function<void()>& handler);
