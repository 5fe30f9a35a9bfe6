#include "platform/ui/guarded_application.h"

#include "platform/ui/message_box.h"

#include <exception>

namespace {

// Shows the error being handled; called inside a catch block only.
void showCaughtError() {
    try {
        throw;
    } catch (const std::exception& error) {
        message_box::show(message_box::Kind::Error, QString::fromUtf8(error.what()));
    } catch (...) {
        message_box::show(message_box::Kind::Error, QStringLiteral("Erreur inconnue"));
    }
}

} // namespace

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCaughtError();
    }
    return false;
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        showCaughtError();
    }
}
