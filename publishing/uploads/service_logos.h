#pragma once

#include <QLabel>
#include <QPixmap>

// The two services' logos, our own pictures drawn at run time.
QPixmap cosmLogo();
QPixmap bdpvLogo();

// A picture that can be clicked, as a link.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    explicit ClickableImage(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
