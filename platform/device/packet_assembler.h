#pragma once

#include <QByteArray>

#include <exception>
#include <functional>
#include <string>

// Cuts a serial byte stream into packets between a start text and a stop
// text. Fed with raw pieces as they arrive; each complete packet is handed,
// without its start and stop texts, to the packet callback.
//
// Outside a packet everything before the first start text is dropped. Inside
// a packet the first stop text after the start text ends it; what follows is
// handled as a new stream. When MaxBufferSize bytes or more are still held
// once a piece has been handled, the buffer is emptied. Each piece is looked
// through once: the search for the stop text goes on where it stopped, so a
// piece costs the same however much of the packet is already held.
//
// An error of the packet callback does not hold back the packets that follow
// it: they are handed on as well, and the first error is raised again once
// the piece has been handled.
class ComDataPacket {
public:
    using PacketHandler = std::function<void(const QByteArray& packet)>;

    void setStartString(const QByteArray& text) {
        startString_ = text;
        delimitersChanged();
    }
    const QByteArray& StartString() const { return startString_; }
    void setStopString(const QByteArray& text) {
        stopString_ = text;
        delimitersChanged();
    }
    const QByteArray& StopString() const { return stopString_; }
    // ASCII letters match either case.
    void setCaseInsensitive(bool value) {
        caseInsensitive_ = value;
        delimitersChanged();
    }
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
        started_ = false;
        searched_ = 0;
    }
    // What is held.
    QByteArray buffer() const { return QByteArray(buffer_.data(), qsizetype(buffer_.size())); }
    // How much of a packet is held, its start text included; 0 when none has
    // started.
    qsizetype heldOfPacket() const { return started_ ? qsizetype(buffer_.size()) : 0; }

private:
    void delimitersChanged();
    bool mayEndPacket(const QByteArray& piece) const;
    bool dropBeforeStart();
    bool cutPacket(std::exception_ptr& firstError);

    QByteArray startString_;
    QByteArray stopString_;
    bool caseInsensitive_ = true;
    // Whether the texts have letters that match either case.
    bool startFolds_ = false;
    bool stopFolds_ = false;
    int maxBufferSize_ = 2048;
    PacketHandler onPacket_;
    std::string buffer_; // appending a few bytes costs next to nothing
    // The buffer begins with the start text and has been searched to its end
    // for the stop text.
    bool started_ = false;
    // How far the held packet has been searched for the stop text in vain.
    size_t searched_ = 0;
};
