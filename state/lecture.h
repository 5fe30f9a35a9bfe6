#pragma once

#include <QString>

// The text of one reading as the frame decoder stored it, and whether it is
// heard: stored since its meter was last marked not heard. Storing a text
// marks it heard; marking it not heard keeps the text, which the windows,
// the uploads and the production file go on reading. The record rows leave
// a reading out until it is heard.
class Lecture {
public:
    Lecture() = default;
    Lecture& operator=(const QString& texte) {
        texte_ = texte;
        entendue_ = true;
        return *this;
    }

    operator const QString&() const { return texte_; }
    const QString& texte() const { return texte_; }
    bool isEmpty() const { return texte_.isEmpty(); }

    bool entendue() const { return entendue_; }
    void non_entendue() { entendue_ = false; }

    friend bool operator==(const Lecture& lecture, const QString& texte) {
        return lecture.texte_ == texte;
    }

private:
    QString texte_;
    bool entendue_ = false;
};
