#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <cstdint>
#include <stdexcept>

// The error of a serial port that cannot be opened or fails while open; its
// text is the one shown to the user.
class ComPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The meter interface's COM port with the line settings of the TIC link:
// 7 data bits, odd parity (not checked), 1 stop bit, no flow control, DTR
// and RTS off, a 2048-byte read buffer. Every received piece is handed on
// through rxBuf as it arrives; what arrived while the port was closed is
// dropped when it opens. An error raised by a receiver of rxBuf is raised
// again from the event loop, so that reception goes on.
class ComPort : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferSize = 2048;

    explicit ComPort(QObject* parent = nullptr);

    // "COMN"; mapped to the device path of that port at each Open, since the
    // path may change when the interface is reset or plugged in again.
    void setPort(const QString& name) { port_ = name; }
    const QString& Port() const { return port_; }
    // Applies at the next Open.
    void setBaudRate(int32_t baud) { baudRate_ = baud; }
    int32_t BaudRate() const { return baudRate_; }

    // Does nothing when the port is open already. Throws ComPortError
    // "COM Port Error: Unable to open com port on COMN".
    void Open();
    void Close();
    bool Connected() const { return serial_.isOpen(); }
    // Whether the port's device exists now; it is absent for a moment while
    // the interface comes back from a reset.
    bool Present() const;

signals:
    void rxBuf(const QByteArray& piece);
    // The open port failed (the interface was unplugged) and was closed;
    // raised once per failure, with the text to show.
    void failed(const QString& message);

private:
    void readAvailable();
    void errorOccurred(QSerialPort::SerialPortError error);
    void closeAfterFailure(unsigned opening);

    QSerialPort serial_;
    QString port_;
    int32_t baudRate_ = 1200;
    // Counts the openings, so that a failure of an earlier opening is not
    // taken for one of the current one.
    unsigned opening_ = 0;
    bool failing_ = false;
};
