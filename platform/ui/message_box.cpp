#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QSet>

namespace message_box {
namespace {

QString& applicationTitle() {
    static QString title;
    return title;
}

Handler& customHandler() {
    static Handler handler;
    return handler;
}

void showModal(const Box& box) {
    QMessageBox dialog;
    dialog.setWindowTitle(box.caption);
    dialog.setText(box.text);
    dialog.setStandardButtons(QMessageBox::Ok);
    switch (box.kind) {
    case Kind::Plain:
        dialog.setIcon(QMessageBox::NoIcon);
        break;
    case Kind::Warning:
        dialog.setIcon(QMessageBox::Warning);
        break;
    case Kind::Error:
        dialog.setIcon(QMessageBox::Critical);
        break;
    }
    dialog.exec();
}

} // namespace

void show(Kind kind, const QString& text, const QString& caption) {
    static QSet<QString> open;
    if (open.contains(text))
        return;
    const Box box{kind, caption.isEmpty() ? applicationTitle() : caption, text};
    open.insert(text);
    struct Closed {
        const QString& text;
        ~Closed() { open.remove(text); }
    } closed{text};
    if (customHandler())
        customHandler()(box);
    else
        showModal(box);
}

void setApplicationTitle(const QString& title) {
    applicationTitle() = title;
}

Handler setHandler(Handler handler) {
    return std::exchange(customHandler(), std::move(handler));
}

} // namespace message_box
