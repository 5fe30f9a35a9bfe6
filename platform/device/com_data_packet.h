#pragma once

#include <QByteArray>

#include <functional>

// Cuts a serial byte stream into packets between a start text and a stop
// text. Fed with raw pieces as they arrive; each complete packet is handed,
// without its start and stop texts, to the packet callback.
//
// Outside a packet everything before the first start text is dropped. Inside
// a packet the first stop text after the start text ends it; what follows is
// handled as a new stream. When MaxBufferSize bytes or more are still held
// once a piece has been handled, the buffer is emptied. Each piece is looked
// through once: the search for the stop text goes on where it stopped.
//
// An error of the packet callback does not hold back the packets that follow
// it: they are handed on as well, and the first error is raised again once
// the piece has been handled.
class ComDataPacket {
public:
    using PacketHandler = std::function<void(const QByteArray& packet)>;

    void setStartString(const QByteArray& text) { startString_ = text; }
    const QByteArray& StartString() const { return startString_; }
    void setStopString(const QByteArray& text) { stopString_ = text; }
    const QByteArray& StopString() const { return stopString_; }
    // ASCII letters match either case.
    void setCaseInsensitive(bool value) { caseInsensitive_ = value; }
    bool CaseInsensitive() const { return caseInsensitive_; }
    void setMaxBufferSize(int value) { maxBufferSize_ = value; }
    int MaxBufferSize() const { return maxBufferSize_; }
    void setOnPacket(PacketHandler handler) { onPacket_ = std::move(handler); }

    // Appends one received piece and raises the callback for every packet it
    // completes, in order.
    void HandleData(const QByteArray& piece);
    // Forgets what is held (a partial packet included).
    void ResetBuffer() {
        buffer_.clear();
        searched_ = 0;
    }
    const QByteArray& buffer() const { return buffer_; }

private:
    qsizetype find(const QByteArray& text, qsizetype from) const;
    void dropBeforeStart();

    QByteArray startString_;
    QByteArray stopString_;
    bool caseInsensitive_ = true;
    int maxBufferSize_ = 2048;
    PacketHandler onPacket_;
    QByteArray buffer_;
    // How far the held packet has been searched for the stop text in vain.
    qsizetype searched_ = 0;
};
