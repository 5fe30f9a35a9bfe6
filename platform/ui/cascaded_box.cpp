#include "platform/ui/cascaded_box.h"

#include "platform/ui/box_placement.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace {

// The boxes shown and not yet hidden, in the order they opened.
QList<CascadedBox*>& shownBoxes() {
    static QList<CascadedBox*> boxes;
    return boxes;
}

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Keeps the user's input from the windows that own a shown box; a click on
// one of them brings the newest box forward.
class OwnerInputBlock : public QObject {
public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!event->spontaneous() || !isUserInput(event->type()) || !receiver->isWidgetType())
            return false;
        const QWidget* window = static_cast<QWidget*>(receiver)->window();
        const QList<CascadedBox*>& boxes = shownBoxes();
        if (std::none_of(boxes.begin(), boxes.end(),
                         [window](const CascadedBox* box) { return box->owns(window); }))
            return false;
        if (event->type() == QEvent::MouseButtonPress && !boxes.isEmpty()) {
            boxes.last()->raise();
            boxes.last()->activateWindow();
        }
        return true;
    }
};

OwnerInputBlock& inputBlock() {
    static OwnerInputBlock block;
    return block;
}

void forgetShown(CascadedBox* box) {
    if (shownBoxes().removeOne(box) && shownBoxes().isEmpty() && qApp)
        qApp->removeEventFilter(&inputBlock());
}

// The width that a title bar needs for the caption in a bold font, with
// the window's icon and buttons beside it.
int captionWidth(const QString& caption) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 8 * metrics.height();
}

// The window manager's frame around a shown window.
QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// A modal dialog open now blocks every window but its own.
QWidget* parentFor(QWidget* owner) {
    QWidget* dialog = QApplication::activeModalWidget();
    return dialog ? dialog : owner;
}

} // namespace

CascadedBox::CascadedBox(Icon icon, const QString& caption, const QString& text, QWidget* owner)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, parentFor(owner)), owner_(owner) {
    // A message box is application modal unless told otherwise.
    setWindowModality(Qt::NonModal);
    fitCaption();
}

CascadedBox::~CascadedBox() {
    forgetShown(this);
}

void CascadedBox::change(Icon icon, const QString& caption, const QString& text) {
    setIcon(icon);
    setWindowTitle(caption);
    fitCaption();
    setText(text);
}

QRect CascadedBox::room(const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

void CascadedBox::showEvent(QShowEvent* event) {
    // The box takes its size here.
    QMessageBox::showEvent(event);
    if (!placed_) {
        place();
        placed_ = true;
    }
    if (!shownBoxes().contains(this)) {
        if (shownBoxes().isEmpty())
            qApp->installEventFilter(&inputBlock());
        shownBoxes().append(this);
    }
}

void CascadedBox::hideEvent(QHideEvent* event) {
    forgetShown(this);
    QMessageBox::hideEvent(event);
}

void CascadedBox::fitCaption() {
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setMinimumWidth(captionWidth(windowTitle()));
}

// In the boxes' own coordinates, without their frames: a box not shown yet
// has no frame, and takes the one its owner has.
void CascadedBox::place() {
    const bool ownerShown = owner_ && owner_->isVisible();
    const QMargins frame = ownerShown ? frameOf(*owner_) : QMargins();
    const QRect available = room(owner_).marginsRemoved(frame);
    const QPoint centre = ownerShown ? owner_->geometry().center() : available.center();
    QList<QPoint> open;
    for (const CascadedBox* box : shownBoxes())
        if (box != this)
            open << box->geometry().topLeft();
    // Below the title bar of the box before.
    const int step = std::max(2 * QFontMetrics(QApplication::font()).height(), frame.top());
    const QPoint first = centre - QPoint(width() / 2, height() / 2);
    setGeometry(QRect(box_placement::cascade(size(), first, open, available, step), size()));
}
