#pragma once

#include <QImage>
#include <QWidget>

// A control that renders into a private image of its own size and copies that
// image to its surface. A write that changes a setting renders at once.
class BufferedControl : public QWidget {
    Q_OBJECT
public:
    // The image of the last rendering, and how many renderings were made.
    const QImage& image() const { return buffer_; }
    int renderCount() const { return renderCount_; }

protected:
    explicit BufferedControl(QWidget* parent);

    // Draws the whole control into `image`, the control's size, in colour or
    // black on white; false when the drawing stopped on an error.
    virtual bool draw(QImage& image, bool color) = 0;
    // The image was replaced by one of a new size.
    virtual void boundsChanged() {}
    // What the surface shows: the image, unless a control adds to it.
    virtual QImage surface() const { return buffer_; }

    // Stores a changed value and repaints at once; an equal value does nothing.
    template <typename T> void assign(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        Paint();
    }
    // Renders into the image (of the control's size); the result of draw.
    bool render(bool color = true);
    // Renders in colour and shows the result.
    void Paint();
    // Renders and shows when the surface is next drawn.
    void repaintLater();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage buffer_;
    bool stale_ = true;
    int renderCount_ = 0;
};
