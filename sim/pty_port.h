#pragma once

// The COM port of a simulated chip: a pseudo-terminal whose far end the
// programs open as a serial port. While no program holds the far end, the
// simulator holds it itself, so that the terminal lives on and bytes that
// nobody reads are bounded as on the chip.

#include <string>

#include <termios.h>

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

    // Follows the programs at the far end; called on every tick. True when a
    // program went away without putting the line back as it found it (it
    // was killed): the terminal would then refuse every later program, so it
    // must be replaced by a fresh one.
    bool leftUnusable();

    static constexpr int backlog_limit = 1024;

private:
    void holdFarEnd();

    int master_ = -1;
    int slave_ = -1; // the simulator's own far end, while no program holds it
    std::string path_;
    termios fresh_{}; // the line as a program finds it
};
