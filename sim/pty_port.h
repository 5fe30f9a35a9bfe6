#pragma once

// The COM port of a simulated chip: a pseudo-terminal whose far end the
// programs open as a serial port. The simulator keeps the far end open
// itself too, so that the terminal lives while no program holds it.

#include <string>

class PtyPort {
public:
    PtyPort();
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& path() const { return path_; }

    // Baud rate the far end set, 0 when unknown.
    int baudRate() const;

    // Queues bytes for the reader. Like the chip, which holds only a small
    // buffer while nobody reads, bytes beyond `backlog_limit` waiting
    // unread are lost.
    void write(const std::string& bytes);

    // Throws away what the far end wrote.
    void drain();

    static constexpr int backlog_limit = 1024;

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};
