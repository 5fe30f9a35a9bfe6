#pragma once

#include "platform/ui/message_box.h"

#include <QStringList>

// While it lives, the boxes that the program would show are kept here
// instead.
struct RecordedBoxes {
    QList<message_box::Box> boxes;
    message_box::Handler previous =
        message_box::setHandler([this](const message_box::Box& box) { boxes.append(box); });

    RecordedBoxes() = default;
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;
    ~RecordedBoxes() { message_box::setHandler(previous); }

    QStringList texts() const {
        QStringList shown;
        for (const message_box::Box& box : boxes)
            shown << box.text;
        return shown;
    }
};
