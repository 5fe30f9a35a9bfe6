#pragma once

#include <QLabel>
#include <QPixmap>

class QLineEdit;

// Parts shared by the two upload dialogs.

// The edit shows "*" for each character.
void showAsStars(QLineEdit* edit);
// The control's font, bold.
void makeBold(QWidget* widget);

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
