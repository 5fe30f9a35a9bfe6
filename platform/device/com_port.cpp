#include "platform/device/com_port.h"

#include "platform/device/d2xx_backend.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <exception>

ComPort::ComPort(QObject* parent) : QObject(parent) {
    wait_.setSingleShot(true);
    // A coarse timer may end 5 % early, before the packet's end is in.
    wait_.setTimerType(Qt::PreciseTimer);
    connect(&wait_, &QTimer::timeout, this, &ComPort::lookAgain);
}

void ComPort::Open() {
    if (line_.isOpen())
        return;
    ++opening_;
    const QString path = d2xx_port_path(port_);
    if (path.isEmpty() || !line_.open(path, baudRate_))
        throw ComPortError(QStringLiteral("Erreur du port COM : ouverture impossible du port %1")
                               .arg(port_)
                               .toStdString());
    // What waited while the port was closed came from the meter selected
    // before: it must not count for the meter selected now.
    line_.clearInput();
    arrival_ = new QSocketNotifier(line_.descriptor(), QSocketNotifier::Read, this);
    connect(arrival_, &QSocketNotifier::activated, this, &ComPort::lookAgain);
    waitForNextPiece();
}

bool ComPort::Present() const {
    return !d2xx_port_path(port_).isEmpty();
}

void ComPort::Close() {
    // What arrived during the wait came from the meter selected until now:
    // it is handed on before the line is let go.
    bool handed = false;
    if (line_.isOpen())
        handOnWaiting(handed);
    release();
}

void ComPort::release() {
    wait_.stop();
    awaited_ = 0;
    if (arrival_) {
        // A receiver of rxBuf may close the port from inside the notification.
        arrival_->setEnabled(false);
        arrival_->deleteLater();
        arrival_ = nullptr;
    }
    line_.close();
}

void ComPort::lookAgain() {
    bool handed = false;
    if (!handOnWaiting(handed))
        return;
    if (!handed) {
        // Nothing came in a whole wait: the line is looked at again at its
        // next byte.
        arrival_->setEnabled(true);
        return;
    }
    waitForNextPiece();
}

// While the port waits, the line is not watched at all, so that the bytes
// arriving meanwhile do not wake the program.
void ComPort::waitForNextPiece() {
    arrival_->setEnabled(false);
    wait_.start(awaited_ > 0 ? int(qMin<qint64>(lineMs(awaited_) + kLateMs, kLongestWaitMs))
                             : kShortWaitMs);
    awaited_ = 0;
}

qint64 ComPort::lineMs(qint64 bytes) const {
    const qint64 baud = qMax(baudRate_, 1);
    return (bytes * kBitsPerCharacter * 1000 + baud - 1) / baud;
}

bool ComPort::handOnWaiting(bool& handed) {
    const unsigned opening = opening_;
    char piece[kReadBufferSize];
    for (;;) {
        const int64_t count = line_.read(piece, kReadBufferSize);
        if (count < 0) {
            // A port whose other end went away stays readable: it is closed
            // once, outside its own notification.
            arrival_->setEnabled(false);
            wait_.stop();
            QMetaObject::invokeMethod(
                this,
                [this, opening, reason = line_.errorString()] {
                    closeAfterFailure(opening, reason);
                },
                Qt::QueuedConnection);
            return false;
        }
        if (count > 0) {
            handed = true;
            handOn(QByteArray(piece, qsizetype(count)));
        }
        if (opening != opening_ || !line_.isOpen())
            return false; // a receiver closed the port
        if (count < kReadBufferSize)
            return true;
    }
}

void ComPort::handOn(const QByteArray& piece) {
    // The pieces that follow are handed on all the same.
    try {
        emit rxBuf(piece);
    } catch (...) {
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
}

void ComPort::closeAfterFailure(unsigned opening, const QString& reason) {
    if (opening != opening_ || !line_.isOpen())
        return;
    release();
    emit failed(QStringLiteral("Erreur du port COM : lecture impossible sur le port %1 (%2)")
                    .arg(port_, reason));
}
