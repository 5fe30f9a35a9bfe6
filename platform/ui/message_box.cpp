#include "platform/ui/message_box.h"

#include "platform/ui/fitting_text.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QTimer>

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

// The texts of the boxes waiting to be shown or open.
QSet<QString>& open() {
    static QSet<QString> texts;
    return texts;
}

QMessageBox::Icon icon(Kind kind) {
    switch (kind) {
    case Kind::Plain:
        break;
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Modal for the user, but without an event loop of its own: whoever raised
// it has returned long before it is closed.
void showWithoutWaiting(const Box& box) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(800, 600);
    auto* dialog =
        new QMessageBox(icon(box.kind), box.caption,
                        fitting_text::cut(box.text, room, QApplication::font()), QMessageBox::Ok);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QObject::destroyed, [text = box.text] { open().remove(text); });
    dialog->show();
}

} // namespace

void show(Kind kind, const QString& text, const QString& caption) {
    if (open().contains(text))
        return;
    const Box box{kind, caption.isEmpty() ? applicationTitle() : caption, text};
    open().insert(text);
    if (customHandler()) {
        struct Closed {
            const QString& text;
            ~Closed() { open().remove(text); }
        } closed{text};
        customHandler()(box);
        return;
    }
    if (!qApp) {
        open().remove(text);
        return;
    }
    QTimer::singleShot(0, qApp, [box] { showWithoutWaiting(box); });
}

void setApplicationTitle(const QString& title) {
    applicationTitle() = title;
}

Handler setHandler(Handler handler) {
    return std::exchange(customHandler(), std::move(handler));
}

} // namespace message_box
