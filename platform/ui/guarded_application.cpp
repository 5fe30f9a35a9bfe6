#include "platform/ui/guarded_application.h"

#include "platform/ui/message_box.h"

#include <exception>

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        message_box::show(message_box::Kind::Error, QString::fromUtf8(error.what()));
    } catch (...) {
        message_box::show(message_box::Kind::Error, QStringLiteral("Erreur inconnue"));
    }
}
