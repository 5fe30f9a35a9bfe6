#include "platform/ui/message_box.h"

#include "platform/ui/cascaded_box.h"
#include "platform/ui/fitting_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <array>
#include <exception>

namespace message_box {
namespace {

// One box state a road, however many roads the enum grows to.
constexpr size_t kRoads = size_t(Road::Count);

QString& applicationTitle() {
    static QString title;
    return title;
}

const Clock*& boxClock() {
    static const Clock* clock = nullptr;
    return clock;
}

QDateTime now() {
    return boxClock() ? boxClock()->now() : QDateTime::currentDateTime();
}

QPointer<QWidget>& owner() {
    static QPointer<QWidget> window;
    return window;
}

Handler& customHandler() {
    static Handler handler;
    return handler;
}

// The texts of the boxes without a road waiting to be shown or open.
QSet<QString>& open() {
    static QSet<QString> texts;
    return texts;
}

// A road's box, from its first failure until it is closed.
struct RoadBox {
    bool open = false;
    Box box;
    QDateTime first;
    QDateTime last;
    // Counts the boxes of the road, so that a closed box forgets only itself.
    quint64 opening = 0;
    QPointer<CascadedBox> dialog;
};

using RoadBoxes = std::array<RoadBox, kRoads>;

RoadBoxes& roads() {
    static RoadBoxes boxes;
    return boxes;
}

RoadBox& roadBox(Road road) {
    return roads()[size_t(road)];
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

// The lines under a road box's failure: the count and times from the second
// failure on, then the recovery.
QStringList statusLines(const RoadBox& state) {
    QStringList lines;
    if (state.box.failures > 1)
        lines
            << QStringLiteral(
                   "%1 échecs depuis l'ouverture de ce message : le premier à %2, le dernier à %3")
                   .arg(state.box.failures)
                   .arg(state.first.toString(QStringLiteral("HH:mm:ss")),
                        state.last.toString(QStringLiteral("HH:mm:ss")));
    if (!state.box.recovery.isEmpty())
        lines << state.box.recovery;
    return lines;
}

QString wholeText(const QString& failure, const QStringList& status) {
    return status.isEmpty() ? failure : failure + QStringLiteral("\n\n") + status.join(u'\n');
}

// The text as it fits the screen: the failure is cut so that the status
// lines under it always show.
QString fittedText(const QString& failure, const QStringList& status) {
    QSize room = CascadedBox::room(owner()).size();
    const QFont font = QApplication::font();
    if (!status.isEmpty())
        room.rheight() -= QFontMetrics(font).lineSpacing() * int(status.size() + 1);
    return wholeText(fitting_text::cut(failure, room, font), status);
}

// The road's box is closed: its next failure opens a new one.
void forget(Road road) {
    RoadBox& state = roadBox(road);
    ++state.opening;
    state.open = false;
    state.dialog = nullptr;
}

// Without an event loop of its own: whoever raised it has returned long
// before it is closed.
CascadedBox* showWithoutWaiting(const Box& box, const QString& fitted) {
    auto* dialog = new CascadedBox(icon(box.kind), box.caption, fitted, owner());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

void showRoad(Road road) {
    RoadBox& state = roadBox(road);
    const QString fitted = fittedText(state.box.latest, statusLines(state));
    if (state.dialog) {
        state.dialog->change(icon(state.box.kind), state.box.caption, fitted);
        return;
    }
    state.dialog = showWithoutWaiting(state.box, fitted);
    // Closed by its button, or destroyed with its owner: the box is half
    // destroyed by then, so the road only forgets it.
    const auto forgetThisBox = [road, opening = state.opening] {
        if (roadBox(road).opening == opening)
            forget(road);
    };
    QObject::connect(state.dialog, &QDialog::finished, forgetThisBox);
    QObject::connect(state.dialog, &QObject::destroyed, forgetThisBox);
}

// Tells the road's box as it now stands: the handler at once, else the
// QMessageBox once the caller's handler has returned.
void tell(Road road, bool update) {
    RoadBox& state = roadBox(road);
    state.box.text = wholeText(state.box.latest, statusLines(state));
    state.box.update = update;
    if (customHandler()) {
        // A copy: the handler may raise the road's next failure.
        const Box box = state.box;
        customHandler()(box);
        return;
    }
    if (!qApp) {
        close(road);
        return;
    }
    QTimer::singleShot(0, qApp, [road, opening = state.opening] {
        if (roadBox(road).open && roadBox(road).opening == opening)
            showRoad(road);
    });
}

} // namespace

void show(Kind kind, const QString& text, const QString& caption) {
    if (open().contains(text))
        return;
    Box box;
    box.kind = kind;
    box.caption = caption.isEmpty() ? applicationTitle() : caption;
    box.text = text;
    box.latest = text;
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
    QTimer::singleShot(0, qApp, [box] {
        CascadedBox* dialog = showWithoutWaiting(box, fittedText(box.text, {}));
        QObject::connect(dialog, &QObject::destroyed, [text = box.text] { open().remove(text); });
    });
}

void failed(Road road, Kind kind, const QString& text, const QString& caption) {
    RoadBox& state = roadBox(road);
    const bool update = state.open;
    const QDateTime when = now();
    if (update) {
        ++state.box.failures;
    } else {
        state.open = true;
        state.box.failures = 1;
        state.first = when;
    }
    state.last = when;
    state.box.kind = kind;
    state.box.caption = caption.isEmpty() ? applicationTitle() : caption;
    state.box.road = road;
    state.box.latest = text;
    state.box.recovery.clear();
    tell(road, update);
}

void recovered(Road road) {
    RoadBox& state = roadBox(road);
    if (!state.open || !state.box.recovery.isEmpty())
        return;
    state.box.recovery =
        QStringLiteral("Rétabli à %1").arg(now().toString(QStringLiteral("HH:mm")));
    tell(road, true);
}

bool runOnRoad(Road road, const std::function<void()>& use) {
    try {
        use();
    } catch (const std::exception& error) {
        failed(road, QString::fromUtf8(error.what()));
        return false;
    }
    recovered(road);
    return true;
}

void close(Road road) {
    const QPointer<CascadedBox> dialog = roadBox(road).dialog;
    forget(road);
    if (dialog)
        dialog->close();
}

void setApplicationTitle(const QString& title) {
    applicationTitle() = title;
}

void setOwner(QWidget* window) {
    owner() = window;
}

void setClock(const Clock* clock) {
    boxClock() = clock;
}

Handler setHandler(Handler handler) {
    for (size_t road = 0; road < kRoads; ++road)
        close(Road(road));
    return std::exchange(customHandler(), std::move(handler));
}

} // namespace message_box
