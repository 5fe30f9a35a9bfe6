/*
 * Small widgets and pictures for the upload dialogs: a password look for edits, a bold font, the
 * two service logos painted onto pixmaps, and a label that emits clicked as a link does.
 */
#include "publishing/uploads/dialog_parts.h"

#include "platform/ui/pixel_font.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

void showAsStars(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    // 42 is the code of "*", which replaces the style's own mask character.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void makeBold(QWidget* widget) {
    // Starts from the widget's current font, so the family and size are kept and only the weight
    // changes.
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

QPixmap cosmLogo() {
    QPixmap picture(132, 44);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // three linked nodes: the feeds
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    // The links are drawn before the nodes, so the filled circles cover the ends of the lines.
    painter.drawLine(QPointF(10, 30), QPointF(22, 12));
    painter.drawLine(QPointF(22, 12), QPointF(34, 30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 150, 200));
    for (const QPointF& node : {QPointF(10, 30), QPointF(22, 12), QPointF(34, 30)})
        painter.drawEllipse(node, 5, 5);
    painter.setPen(QColor(40, 40, 40));
    painter.setFont(pixelFont(24, true));
    painter.drawText(QRect(44, 0, 88, 44), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("cosm"));
    return picture;
}

QPixmap bdpvLogo() {
    QPixmap picture(132, 56);
    picture.fill(QColor(235, 245, 255));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // the sun above a solar panel
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 190, 0));
    painter.drawEllipse(QPointF(24, 16), 9, 9);
    painter.setBrush(QColor(20, 60, 140));
    QPainterPath panel;
    panel.moveTo(8, 50);
    panel.lineTo(16, 30);
    panel.lineTo(44, 30);
    panel.lineTo(40, 50);
    panel.closeSubpath();
    painter.drawPath(panel);
    // The light lines are drawn after the panel, so they show on it as cell divisions.
    painter.setPen(QPen(QColor(200, 220, 255), 1));
    painter.drawLine(QPointF(12, 40), QPointF(42, 40));
    painter.drawLine(QPointF(30, 30), QPointF(24, 50));
    painter.setPen(QColor(20, 60, 140));
    painter.setFont(pixelFont(26, true));
    painter.drawText(QRect(50, 0, 82, 56), Qt::AlignCenter, QStringLiteral("BDPV"));
    return picture;
}

ClickableImage::ClickableImage(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
    // Emits only for a left-button release inside the label, so pressing and then dragging off
    // cancels the click; the base handler still runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
