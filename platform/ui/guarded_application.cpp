#include "platform/ui/guarded_application.h"

#include "platform/ui/message_box.h"

#include <exception>

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        message_box::show(message_box::Kind::Error, QString::fromUtf8(error.what()));
    } catch (...) {
        message_box::show(message_box::Kind::Error, QStringLiteral("Erreur inconnue"));
    }
    return false;
}
