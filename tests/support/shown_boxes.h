#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

// The message boxes on the screen now.
inline QList<QMessageBox*> shownBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}
