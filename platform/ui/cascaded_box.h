#pragma once

#include <QMessageBox>
#include <QPointer>

// A message box that is a window of its owner (the main window), opens
// offset from the other open boxes as windows cascade, inside its owner's
// screen, and is wide enough for its caption in a title bar. Every open box
// takes its own clicks, while the owner takes none of the user's input
// until its last box is closed: Qt's modal boxes of one window would block
// one another, all but the newest.
class CascadedBox : public QMessageBox {
public:
    // `owner` may be null: the box then opens on the primary screen and
    // blocks no window. While a modal dialog is open, the box is one of its
    // windows, so that the dialog does not block it.
    CascadedBox(Icon icon, const QString& caption, const QString& text, QWidget* owner);
    ~CascadedBox() override;

    // What the open box shows, changed in place.
    void change(Icon icon, const QString& caption, const QString& text);

    bool owns(const QWidget* window) const { return owner_ && owner_ == window; }

    // The owner's screen room, the primary screen's without an owner.
    static QRect room(const QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitCaption();
    void place();

    QPointer<QWidget> owner_;
    bool placed_ = false;
};
