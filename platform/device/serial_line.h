#pragma once

#include <QString>

#include <cstdint>
#include <termios.h>

// A serial device opened for reading with the TIC link's line settings: raw
// bytes, 7 data bits, odd parity whose errors are not checked, 1 stop bit, no
// flow control, DTR and RTS off. It holds the device for itself while open
// and gives the line back as it found it when closed. Reads never wait.
class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine() { close(); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // False with errorString() set when the device cannot be opened, taken,
    // or set to `baud`.
    bool open(const QString& path, int32_t baud);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // The open descriptor, -1 when closed.
    int descriptor() const { return fd_; }

    // Throws away what was received and not read yet.
    void clearInput();
    // Reads what has arrived, up to `size` bytes: their count, 0 when nothing
    // is waiting, -1 when the device failed (errorString() says why; a device
    // that went away reads as "fin de la ligne série").
    int64_t read(char* into, int64_t size);

    const QString& errorString() const { return error_; }

private:
    bool fail();

    int fd_ = -1;
    termios found_{}; // the line as it was before it was opened
    QString error_;
};
