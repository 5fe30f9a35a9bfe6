#include "controls/buffered_control.h"

#include <QPaintEvent>
#include <QPainter>

BufferedControl::BufferedControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const QImage& BufferedControl::image() {
    if (stale_)
        render();
    return buffer_;
}

bool BufferedControl::render(bool color) {
    // A hidden widget gets its resize event late: its size is checked here.
    if (buffer_.size() != size()) {
        buffer_ = QImage(size(), QImage::Format_RGB32);
        buffer_.fill(Qt::white);
        boundsChanged();
    }
    ++renderCount_;
    stale_ = !color;
    return buffer_.isNull() || draw(buffer_, color);
}

void BufferedControl::Paint() {
    stale_ = true;
    if (!isVisible() || renderQueued_)
        return;
    renderQueued_ = true;
    QMetaObject::invokeMethod(this, &BufferedControl::renderShown, Qt::QueuedConnection);
}

// Renders a shown control and asks for the surface to be drawn again where the
// image changed.
void BufferedControl::renderShown() {
    renderQueued_ = false;
    // A window that draws nothing now draws the control whole when it draws
    // again: the image is rendered then.
    if (!stale_ || !isVisible() || !updatesEnabled())
        return;
    render();
    update(drawnRect());
}

void BufferedControl::paintEvent(QPaintEvent* event) {
    if (stale_) {
        render();
        if (!event->rect().contains(drawnRect()))
            update(drawnRect());
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), buffer_, event->rect());
    paintOver(painter);
}

void BufferedControl::resizeEvent(QResizeEvent*) {
    if (buffer_.size() != size())
        stale_ = true;
}
