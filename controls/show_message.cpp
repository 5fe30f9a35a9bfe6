/*
 * Routes messages through one process-wide hook kept in a function-local static. While a hook is
 * set, ShowMessage calls it instead of opening the modal box.
 */
#include "controls/show_message.h"

#include <QApplication>
#include <QMessageBox>

namespace controls {

namespace {
MessageHook& hook() {
    static MessageHook installed;
    return installed;
}
} // namespace

void ShowMessage(const QString& text) {
    if (hook()) {
        hook()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok);
    box.exec();
}

void setMessageHook(MessageHook newHook) {
    hook() = std::move(newHook);
}

} // namespace controls
