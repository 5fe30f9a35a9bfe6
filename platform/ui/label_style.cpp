/*
 * Builds centred, named labels added to a vertical layout, and recolours a widget's text through a
 * copy of its palette.
 */
#include "platform/ui/label_style.h"

#include <QLabel>
#include <QVBoxLayout>

QLabel* addCentredLine(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& text,
                       const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // WindowText is the role a label draws its text in.
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}
