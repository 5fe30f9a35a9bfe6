#include "controls/buffered_control.h"

#include <QPainter>

BufferedControl::BufferedControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool BufferedControl::render(bool color) {
    // A hidden widget gets its resize event late: its size is checked here.
    if (buffer_.size() != size()) {
        buffer_ = QImage(size(), QImage::Format_RGB32);
        buffer_.fill(Qt::white);
        boundsChanged();
    }
    ++renderCount_;
    stale_ = false;
    return buffer_.isNull() || draw(buffer_, color);
}

void BufferedControl::Paint() {
    render();
    update();
}

void BufferedControl::repaintLater() {
    stale_ = true;
    update();
}

void BufferedControl::paintEvent(QPaintEvent*) {
    if (stale_)
        render();
    QPainter(this).drawImage(0, 0, surface());
}

void BufferedControl::resizeEvent(QResizeEvent*) {
    if (buffer_.size() != size())
        stale_ = true;
}
