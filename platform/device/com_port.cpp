#include "platform/device/com_port.h"

#include "platform/device/d2xx_backend.h"

#include <QMetaObject>

#include <exception>

ComPort::ComPort(QObject* parent) : QObject(parent) {
    connect(&serial_, &QSerialPort::readyRead, this, &ComPort::readAvailable);
    connect(&serial_, &QSerialPort::errorOccurred, this, &ComPort::errorOccurred);
}

void ComPort::Open() {
    if (serial_.isOpen())
        return;
    // A pseudo-terminal takes its line settings only before it is opened.
    serial_.setPortName(d2xx_port_path(port_));
    serial_.setBaudRate(baudRate_);
    serial_.setDataBits(QSerialPort::Data7);
    serial_.setParity(QSerialPort::OddParity);
    serial_.setStopBits(QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    serial_.setReadBufferSize(kReadBufferSize);
    ++opening_;
    failing_ = false;
    if (serial_.portName().isEmpty() || !serial_.open(QIODevice::ReadOnly))
        throw ComPortError("COM Port Error: Unable to open com port on " + port_.toStdString());
    serial_.setDataTerminalReady(false);
    serial_.setRequestToSend(false);
    // What waited while the port was closed came from the meter selected
    // before: it must not count for the meter selected now.
    serial_.clear(QSerialPort::Input);
}

bool ComPort::Present() const {
    return !d2xx_port_path(port_).isEmpty();
}

void ComPort::Close() {
    if (serial_.isOpen())
        serial_.close();
}

void ComPort::readAvailable() {
    const QByteArray piece = serial_.readAll();
    if (piece.isEmpty())
        return;
    // An error that unwinds through QSerialPort's readyRead leaves the port
    // marked as emitting it: it would never emit readyRead again.
    try {
        emit rxBuf(piece);
    } catch (...) {
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
}

void ComPort::errorOccurred(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (failing_ || !serial_.isOpen())
        return;
    // A port whose other end went away raises this error again and again;
    // it is closed once, outside the port's own notification.
    failing_ = true;
    QMetaObject::invokeMethod(
        this, [this, opening = opening_] { closeAfterFailure(opening); }, Qt::QueuedConnection);
}

void ComPort::closeAfterFailure(unsigned opening) {
    if (opening != opening_ || !serial_.isOpen())
        return;
    const QString reason = serial_.errorString();
    serial_.close();
    emit failed(
        QStringLiteral("COM Port Error: Unable to read com port on %1 (%2)").arg(port_, reason));
}
