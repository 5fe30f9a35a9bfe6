#include "platform/ui/guarded_application.h"

#include "platform/ui/message_box.h"

#include <QTimer>

#include <exception>

namespace {

// The text of the error being handled; called inside a catch block only.
QString caughtErrorText() {
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

void showError(const QString& text) {
    message_box::show(message_box::Kind::Error, text);
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The box runs its own event loop until it is closed; opened here, it
        // would hold the failed event's timer, which does not tick again
        // before its handler has returned.
        QTimer::singleShot(0, this, [text = caughtErrorText()] { showError(text); });
    }
    return false;
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        showError(caughtErrorText());
    }
}
