#pragma once

#include <QString>
#include <QWidget>

// A read-only field that shows a reading: a flat box in the palette's Base
// colour with its text in the palette's Text colour, in the field's font. It
// takes neither focus nor the mouse, so it has no cursor or selection. A
// text is only kept when it is set: it is laid out when the field is
// painted, so that a field of a window nobody sees costs nothing, and a new
// text repaints that field alone.
class ReadingField : public QWidget {
    Q_OBJECT
public:
    explicit ReadingField(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    // The same text again changes nothing and repaints nothing.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where a styled line edit starts its text.
    static constexpr int kMargin = 4;

    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};
