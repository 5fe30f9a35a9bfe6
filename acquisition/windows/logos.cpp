/*
 * Paints the about-box logo and the tray icon with QPainter at run time. Both use the bolt path,
 * whose points scale with the square's side, so one shape serves every size.
 */
#include "acquisition/windows/logos.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A lightning bolt inside the square (0, 0) to (s, s).
QPainterPath bolt(qreal s) {
    // There are six points, each a fraction of s, closed back to the first; at s = 96 the top
    // point is (55.68, 5.76).
    QPainterPath path;
    path.moveTo(0.58 * s, 0.06 * s);
    path.lineTo(0.22 * s, 0.56 * s);
    path.lineTo(0.47 * s, 0.56 * s);
    path.lineTo(0.38 * s, 0.94 * s);
    path.lineTo(0.78 * s, 0.40 * s);
    path.lineTo(0.53 * s, 0.40 * s);
    path.closeSubpath();
    return path;
}

} // namespace

QPixmap programLogo(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    painter.setPen(QPen(QColor(30, 60, 120), s / 24));
    painter.setBrush(QColor(225, 235, 250));
    // The face leaves a 4% margin on each side, and its corner radius is an eighth of the side.
    painter.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s / 8, s / 8);
    // the meter's reading window
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(QRectF(s * 0.18, s * 0.14, s * 0.64, s * 0.18));
    painter.setPen(QPen(Qt::yellow, s / 40));
    for (int digit = 0; digit < 5; ++digit) {
        // Five ticks 0.11·s apart from 0.24·s: at size 96 they fall at x 23.04, 33.6, 44.16, 54.72
        // and 65.28.
        const qreal x = s * (0.24 + 0.11 * digit);
        painter.drawLine(QPointF(x, s * 0.18), QPointF(x, s * 0.28));
    }
    painter.setPen(QPen(QColor(120, 70, 0), s / 48));
    painter.setBrush(QColor(255, 200, 0));
    // The bolt is shrunk to 60% and moved below the reading window; the pen width shrinks with it.
    painter.translate(s * 0.2, s * 0.36);
    painter.scale(0.6, 0.6);
    painter.drawPath(bolt(s));
    return picture;
}

QIcon trayIconPicture() {
    QIcon icon;
    for (int size : {16, 22, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 60, 120));
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        painter.setBrush(QColor(255, 200, 0));
        painter.drawPath(bolt(size));
        // The painter is ended before the pixmap goes into the icon, so its painting is finished.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}
