#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

// A control that renders into a private image of its own size and copies that
// image to its surface. It renders only when the image is looked at: when the
// control is shown (once per pass of the event loop, however many settings
// changed), grabbed, or read through image(). A hidden control that is written
// to renders nothing, nor does one whose window draws nothing (reduced) until
// that window draws again.
class BufferedControl : public QWidget {
    Q_OBJECT
public:
    // The image as the control's settings are now.
    const QImage& image();
    // How many renderings were made.
    int renderCount() const { return renderCount_; }

protected:
    explicit BufferedControl(QWidget* parent);

    // Draws the control into `image`, the control's size, in colour or black
    // on white; false when the drawing stopped on an error. `image` holds the
    // control's previous rendering.
    virtual bool draw(QImage& image, bool color) = 0;
    // The part of the image that the last drawing may have changed.
    virtual QRect drawnRect() const { return rect(); }
    // The image was replaced by one of a new size.
    virtual void boundsChanged() {}
    // Draws what the surface shows over the image.
    virtual void paintOver(QPainter&) {}

    // Stores a changed value and repaints; an equal value does nothing.
    template <typename T> void assign(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        Paint();
    }
    // Renders into the image (of the control's size) at once; the result of
    // draw. The image is out of date afterwards unless it is in colour.
    bool render(bool color = true);
    // The image of the last rendering, whatever the settings are now.
    const QImage& lastRendering() const { return buffer_; }
    // The image is out of date: it is rendered again when it is next looked at.
    void Paint();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderShown();

    QImage buffer_;
    bool stale_ = true;
    bool renderQueued_ = false;
    int renderCount_ = 0;
};
