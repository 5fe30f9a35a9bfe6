/*
 * Builds the shared widgets of the acquisition windows: labels, read-only reading fields, lamps
 * and gauges, each created on a parent, named, placed at a fixed height and styled. Labels are a
 * local QLabel subclass that, on every paint, asks fittingFont for a font small enough for its
 * text to fit the label's width. Lamp and gauge styling sits in separate apply functions, which
 * the make functions call after placing the control and which also accept a control created
 * elsewhere.
 */
#include "acquisition/windows/window_style.h"

#include "acquisition/decoder/field_style.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/ui/reading_field.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kTextPixels = 13;
constexpr int kFieldHeight = 21;
constexpr int kLabelHeight = 17;
// Lower bound for fittingFont: a text still too wide at 9 px is drawn at 9 px anyway.
constexpr int kSmallestFittedPixels = 9;

class FittingLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // The label's own font is never changed, so the fit is worked out again on each paint and
    // follows changes of text or width. Only a too-wide text is drawn here with the smaller font;
    // otherwise QLabel paints as usual.
    void paintEvent(QPaintEvent* event) override {
        const QFont fitted = fittingFont(*this);
        if (fitted == font()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setFont(fitted);
        style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                              text(), foregroundRole());
    }
};

} // namespace

// Steps the pixel size down one at a time until the text's advance fits the contents width or the
// size reaches 9. For example, a bold 13 px text measuring 130 px in a 110 px label is tried at
// 12, then 11, and so on, until it fits. A font set in points has pixelSize -1, so it is returned
// unchanged.
QFont fittingFont(const QLabel& label) {
    QFont font = label.font();
    while (font.pixelSize() > kSmallestFittedPixels &&
           QFontMetrics(font).horizontalAdvance(label.text()) > label.contentsRect().width())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                  int width) {
    auto* label = new FittingLabel(text, parent);
    label->setObjectName(name);
    // Captions also carry texts from the meters and the settings.
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(kTextPixels, true));
    label->setGeometry(x, y, width, kLabelHeight);
    return label;
}

ReadingField* makeField(QWidget* parent, const QString& name, int x, int y, int width) {
    auto* field = new ReadingField(parent);
    field->setObjectName(name);
    field->setFont(pixelFont(kTextPixels, false));
    field->setGeometry(x, y, width, kFieldHeight);
    // The text is made yellow through the palette, while setFieldColor sets the black background.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::yellow);
    field->setPalette(palette);
    setFieldColor(field, kFieldBlack);
    return field;
}

void applyLampDesign(TzqLed& lamp, TColor lit) {
    lamp.setBGColor(clSilver);
    lamp.setBorder(btRaised);
    lamp.setBorderMargin(3);
    lamp.setLedOffColor(clGray);
    lamp.setLedOnColor(lit);
}

TzqLed* makeLamp(QWidget* parent, const QString& name, int x, int y, int width, int height,
                 TColor lit) {
    auto* lamp = new TzqLed(parent);
    lamp->setObjectName(name);
    lamp->setGeometry(x, y, width, height);
    applyLampDesign(*lamp, lit);
    return lamp;
}

void applyGaugeDesign(TzqGauge& gauge) {
    gauge.setOrientation(otHorizontal);
    gauge.setGaugeStyle(gsBar);
    gauge.setColorStyle(csMultiColor);
    gauge.setBorderStyle(bsLowered);
    gauge.setBGBrush({clSilver, bsSolid});
    gauge.setMinValue(0);
    gauge.setMaxValue(100);
    gauge.setZone1Limit(60);
    gauge.setZone2Limit(80);
    gauge.setZone1Color(clLime);
    gauge.setZone2Color(clYellow);
    gauge.setZone3Color(clRed);
}

TzqGauge* makeGauge(QWidget* parent, const QString& name, int x, int y) {
    auto* gauge = new TzqGauge(parent);
    gauge->setObjectName(name);
    gauge->setGeometry(x, y, 100, 17);
    applyGaugeDesign(*gauge);
    return gauge;
}
