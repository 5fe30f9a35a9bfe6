/*
 * Paints the tool's three pictures with QPainter on pixmaps that start fully transparent, so only
 * the drawn shapes show over the widget behind them. Every coordinate is a fraction of the
 * requested size, so each picture scales with the size passed in. The shared colours tie the two
 * meter lines in the logo to those in the interface picture.
 */
#include "mode_tool/tool_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Navy outlines and sky fills are shared by the logo and the interface box.
const QColor navy(30, 60, 120);
const QColor sky(225, 235, 250);
const QColor line1_colour(0, 150, 60);
const QColor line2_colour(230, 160, 0);

// A new QPixmap's content is undefined, so without this fill the areas outside the drawn shapes
// would show whatever the memory held.
QPixmap transparent_picture(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

// The outline is half the radius wide: radius 4 gives a 2-pixel navy ring around the coloured
// disc.
void draw_contact(QPainter& painter, QPointF centre, qreal radius, const QColor& colour) {
    painter.setPen(QPen(navy, radius / 2));
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

QPixmap logo_outil(int size) {
    QPixmap picture = transparent_picture(size, size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // At size 56 the pen is about 2.3 pixels and the circle runs from 2.24 to 53.76, which leaves
    // room for the pen inside the pixmap.
    painter.setPen(QPen(navy, s / 24));
    painter.setBrush(sky);
    painter.drawEllipse(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92));

    const QPointF pivot(s * 0.26, s * 0.50);
    const QPointF contact1(s * 0.64, s * 0.30);
    const QPointF contact2(s * 0.64, s * 0.70);
    // the lever, closed on line 1
    painter.setPen(QPen(navy, s / 14, Qt::SolidLine, Qt::RoundCap));
    // The lead comes in from the left to the pivot, then the lever rises to contact 1.
    painter.drawLine(QPointF(s * 0.10, pivot.y()), pivot);
    painter.drawLine(pivot, contact1);
    // The contacts are drawn after the lines, so their discs cover the line ends.
    draw_contact(painter, pivot, s * 0.06, navy);
    draw_contact(painter, contact1, s * 0.07, line1_colour);
    draw_contact(painter, contact2, s * 0.07, line2_colour);

    QFont font = painter.font();
    // At least 6 pixels, so the digits stay readable in small pictures; at size 96 the text is 17
    // pixels.
    font.setPixelSize(qMax(6, int(s * 0.18)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(navy);
    const qreal digit = s * 0.16;
    // Each digit box is centred on its contact's height and grows by 1 pixel above and below, so
    // the glyphs are not clipped.
    painter.drawText(QRectF(s * 0.72, contact1.y() - digit / 2 - 1, digit, digit + 2),
                     Qt::AlignCenter, QStringLiteral("1"));
    painter.drawText(QRectF(s * 0.72, contact2.y() - digit / 2 - 1, digit, digit + 2),
                     Qt::AlignCenter, QStringLiteral("2"));
    return picture;
}

QPixmap image_interface(int width, int height) {
    QPixmap picture = transparent_picture(width, height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width;
    const qreal h = height;

    // the USB cable and its plug, on the left
    painter.setPen(QPen(Qt::darkGray, h / 16, Qt::SolidLine, Qt::RoundCap));
    // The cable ends under the plug, so the plug rectangle drawn next hides its end.
    painter.drawLine(QPointF(w * 0.02, h * 0.5), QPointF(w * 0.16, h * 0.5));
    painter.setPen(QPen(navy, 1));
    painter.setBrush(QColor(190, 190, 200));
    painter.drawRect(QRectF(w * 0.12, h * 0.40, w * 0.12, h * 0.20));

    // the box
    painter.setPen(QPen(navy, qMax(1.0, h / 40)));
    painter.setBrush(sky);
    const QRectF box(w * 0.24, h * 0.12, w * 0.50, h * 0.76);
    // The corners are rounded by h/12; the dark rectangle inside takes the middle 64% of the box's
    // width and 40% of its height.
    painter.drawRoundedRect(box, h / 12, h / 12);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawRect(QRectF(box.left() + box.width() * 0.18, box.top() + box.height() * 0.30,
                            box.width() * 0.64, box.height() * 0.40));

    // the two meter lines, on the right
    const qreal lines[] = {h * 0.32, h * 0.68};
    // Each line leaves the box's right edge at its own height and ends in a disc at 92% of the
    // width; at height 96 the lines sit at y 30.72 and 65.28.
    const QColor colours[] = {line1_colour, line2_colour};
    for (int i = 0; i < 2; ++i) {
        painter.setPen(QPen(colours[i], h / 16, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(box.right(), lines[i]), QPointF(w * 0.92, lines[i]));
        draw_contact(painter, QPointF(w * 0.92, lines[i]), h / 16, colours[i]);
    }
    return picture;
}

QPixmap image_attention(int size) {
    QPixmap picture = transparent_picture(size, size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath triangle;
    triangle.moveTo(s * 0.50, s * 0.06);
    triangle.lineTo(s * 0.96, s * 0.90);
    triangle.lineTo(s * 0.04, s * 0.90);
    triangle.closeSubpath();
    // Round joins keep the thick red outline from forming sharp spikes at the triangle's corners.
    painter.setPen(QPen(QColor(180, 0, 0), s / 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(255, 210, 0));
    painter.drawPath(triangle);
    // The mark has no pen, so its size is exactly that of the filled path and dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath mark;
    // The bar narrows from 10% of the size at the top to 4% at the bottom.
    mark.moveTo(s * 0.45, s * 0.32);
    mark.lineTo(s * 0.55, s * 0.32);
    mark.lineTo(s * 0.52, s * 0.64);
    mark.lineTo(s * 0.48, s * 0.64);
    mark.closeSubpath();
    painter.drawPath(mark);
    painter.drawEllipse(QPointF(s * 0.50, s * 0.76), s * 0.05, s * 0.05);
    return picture;
}
