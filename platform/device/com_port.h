#pragma once

#include "platform/device/serial_line.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <stdexcept>

// The error of a serial port that cannot be opened or fails while open; its
// text is the one shown to the user.
class ComPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class QSocketNotifier;

// The meter interface's COM port with the line settings of the TIC link:
// 7 data bits, odd parity (not checked), 1 stop bit, no flow control, DTR
// and RTS off, a 2048-byte read buffer. What has arrived is handed on
// through rxBuf in pieces of at most that size. The port does not look at
// the line on a fixed period, nor at each byte: after each handing on it
// leaves the line alone for the time that the bytes the receiver awaits
// (awaitBytes: the rest of the packet it assembles) take at the line's rate,
// plus kLateMs, at most kLongestWaitMs; for kShortWaitMs when they are not
// known. A line that brought nothing in a whole wait is looked at again at
// its first byte. What arrived before the port is closed is handed on by
// Close; what arrived while the port was closed is dropped when it opens.
// An error raised by a receiver of rxBuf is raised again from the event
// loop, so that reception goes on.
class ComPort : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferSize = 2048;
    // Well within the quarter of a second in which a frame is to be decoded
    // once its last byte is in: a little more than three of the interface's
    // 16 ms deliveries, and the meter's rate a little slow.
    static constexpr int kLateMs = 50;
    static constexpr int kShortWaitMs = 100;
    // So that a meter selected is heard well within the no-signal watch's
    // period, and the line never holds more than the read buffer.
    static constexpr int kLongestWaitMs = 2000;
    // Bits of a character on the line: start, 7 data, parity, stop.
    static constexpr int kBitsPerCharacter = 10;

    explicit ComPort(QObject* parent = nullptr);

    // "COMN"; mapped to the device path of that port at each Open, since the
    // path may change when the interface is reset or plugged in again.
    void setPort(const QString& name) { port_ = name; }
    const QString& Port() const { return port_; }
    // Applies at the next Open.
    void setBaudRate(int32_t baud) { baudRate_ = baud; }
    int32_t BaudRate() const { return baudRate_; }
    // The bytes worth handing on next, counted from what has been handed on;
    // 0 when not known. Applies to the wait that follows the current handing
    // on, or the opening.
    void awaitBytes(qint64 count) { awaited_ = count; }
    // What is left of the current wait, in ms; -1 while the port waits for
    // the first byte of a line that brought nothing, or is closed.
    int waitLeftMs() const { return wait_.remainingTime(); }

    // Does nothing when the port is open already. Throws ComPortError
    // "COM Port Error: Unable to open com port on COMN".
    void Open();
    void Close();
    bool Connected() const { return line_.isOpen(); }
    // Whether the port's device exists now; it is absent for a moment while
    // the interface comes back from a reset.
    bool Present() const;

signals:
    void rxBuf(const QByteArray& piece);
    // The open port failed (the interface was unplugged) and was closed;
    // raised once per failure, with the text to show.
    void failed(const QString& message);

private:
    // Looks at the line once its wait is over.
    void lookAgain();
    // Hands on what has arrived; false when the port failed or was closed
    // meanwhile. `handed` tells whether anything was.
    bool handOnWaiting(bool& handed);
    // Starts the wait for the next piece worth handing on.
    void waitForNextPiece();
    // How long the line takes to carry `bytes`.
    qint64 lineMs(qint64 bytes) const;
    void handOn(const QByteArray& piece);
    // Lets the line go without reading it.
    void release();
    void closeAfterFailure(unsigned opening, const QString& reason);

    SerialLine line_;
    QSocketNotifier* arrival_ = nullptr; // while open
    QTimer wait_;
    QString port_;
    int32_t baudRate_ = 1200;
    qint64 awaited_ = 0;
    // Counts the openings, so that a failure of an earlier opening is not
    // taken for one of the current one.
    unsigned opening_ = 0;
};
