#pragma once

#include "controls/led_render.h"

#include <QImage>
#include <QWidget>

// Lamp: a rectangle lit in one colour or unlit in another, on a background
// with an optional border. Each property write that changes a value renders
// the lamp at once.
class TzqLed : public QWidget {
    Q_OBJECT
public:
    explicit TzqLed(QWidget* parent = nullptr);

    TColor BGColor() const { return f_.BGColor; }
    void setBGColor(TColor value);
    TColor BorderColor() const { return f_.BorderColor; }
    void setBorderColor(TColor value);
    TColor LedOnColor() const { return f_.LedOnColor; }
    void setLedOnColor(TColor value);
    TColor LedOffColor() const { return f_.LedOffColor; }
    void setLedOffColor(TColor value);
    TBorderType Border() const { return f_.Border; }
    void setBorder(TBorderType value);
    int BorderMargin() const { return f_.BorderMargin; }
    void setBorderMargin(int value);
    bool LedOn() const { return f_.LedOn; }
    void setLedOn(bool value);

    // The image of the last rendering, and how many renderings were made.
    const QImage& image() const { return buffer_; }
    int renderCount() const { return renderCount_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    template <typename T> void assign(T& field, const T& value);
    void render();
    void Paint();

    LedFields f_;
    QImage buffer_;
    bool stale_ = true;
    int renderCount_ = 0;
};
