#pragma once

#include <QString>
#include <QStringList>

// The body of the next mail, one text per line. Every mail goes out with it;
// only a sending without error starts it again.
class MailBody {
public:
    const QStringList& lines() const { return lines_; }
    // The lines joined by line feeds.
    QString toPlainText() const { return lines_.join(u'\n'); }

    // A text holding line ends adds one line per part: "x\r\n" adds "x" and
    // an empty line.
    void append(const QString& text);
    void clear() { lines_.clear(); }
    // Empties the body and writes the header as its first line.
    void restart(const QString& entete);

private:
    QStringList lines_;
};
