#pragma once

#include "platform/ui/message_box.h"

#include <QList>
#include <QStringList>

// While it lives, the message boxes are recorded instead of shown.
class RecordedBoxes {
public:
    RecordedBoxes()
        : previous_(
              message_box::setHandler([this](const message_box::Box& box) { boxes.append(box); })) {
    }
    ~RecordedBoxes() { message_box::setHandler(previous_); }
    RecordedBoxes(const RecordedBoxes&) = delete;
    RecordedBoxes& operator=(const RecordedBoxes&) = delete;

    QStringList texts() const {
        QStringList list;
        for (const message_box::Box& box : boxes)
            list << box.text;
        return list;
    }

    QList<message_box::Box> boxes;

private:
    message_box::Handler previous_;
};
