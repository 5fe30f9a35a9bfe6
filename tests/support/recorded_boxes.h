#pragma once

#include "platform/ui/message_box.h"

#include <QStringList>

// While it lives, the boxes that the program would show are kept here
// instead, one entry a box: a road's box that changes replaces its entry.
struct RecordedBoxes {
    QList<message_box::Box> boxes;
    // Called with each box or change as it comes, once it is recorded.
    std::function<void(const message_box::Box&)> onBox;
    message_box::Handler previous =
        message_box::setHandler([this](const message_box::Box& box) { record(box); });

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

    // The road's box last opened, or nothing.
    const message_box::Box* of(message_box::Road road) const {
        for (qsizetype i = boxes.size() - 1; i >= 0; --i)
            if (boxes[i].road == road)
                return &boxes[i];
        return nullptr;
    }

private:
    void keep(const message_box::Box& box) {
        if (box.update && box.road)
            for (qsizetype i = boxes.size() - 1; i >= 0; --i)
                if (boxes[i].road == box.road) {
                    boxes[i] = box;
                    return;
                }
        boxes.append(box);
    }

    void record(const message_box::Box& box) {
        keep(box);
        if (onBox)
            onBox(box);
    }
};
