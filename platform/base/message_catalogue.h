#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A compiled gettext catalogue (a .mo file): the translations of one
// language, by their original English texts.
class MessageCatalogue {
public:
    // The catalogue in the file; an empty one when the file cannot be read
    // or is not a catalogue.
    static MessageCatalogue read(const QString& path);

    bool isEmpty() const { return count_ == 0; }

    // The translation of the original text, whose catalogue is in UTF-8;
    // empty when it has none.
    QString translation(QByteArrayView original) const;

private:
    // The text of entry `index` of the table at `table`; empty when the
    // entry reaches out of the file.
    QByteArrayView entry(quint32 table, quint32 index) const;
    quint32 word(qsizetype offset) const;

    QByteArray bytes_;
    bool swapped_ = false;
    quint32 count_ = 0;
    quint32 originals_ = 0;
    quint32 translations_ = 0;
};
