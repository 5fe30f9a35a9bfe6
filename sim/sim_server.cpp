/*
 * Turns one-line text requests from socket clients into Simulator calls and sends one reply per
 * line. answer_request splits the line into words and tries the D2XX verbs first, falling back to
 * the control verbs when answer_d2xx returns an empty reply. SimServer's thread polls a wake pipe,
 * the listening socket and every client, and keeps each client's unfinished line. When a client
 * leaves or a send fails, the thread closes every handle that client opened, so a vanished client
 * leaves no device open. The destructor stops the thread through the wake pipe before closing the
 * socket and removing its path.
 */
#include "sim/sim_server.h"

#include "platform/device/d2xx_record_text.h"
#include "platform/device/d2xx_sim_protocol.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Accepts only text that is wholly a number of the target type. Empty text, trailing junk or an
// out-of-range value gives false, e.g. "12x" fails, and so does "-1" for an unsigned type.
template <class Number> bool parse(const std::string& text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Any status but FT_OK becomes "ERR" with the status number and drops the value; on success a
// non-empty value follows "OK".
std::string status_reply(FT_STATUS status, const std::string& value = {}) {
    if (status != FT_OK)
        return "ERR " + std::to_string(status) + '\n';
    return value.empty() ? "OK\n" : "OK " + value + '\n';
}

// A counted reply, "OK 2" followed by two lines, so the client knows how many lines to read.
std::string lines_reply(const std::vector<std::string>& lines) {
    std::string reply = "OK " + std::to_string(lines.size()) + '\n';
    for (const std::string& line : lines)
        reply += line + '\n';
    return reply;
}

// What follows the first `words` blank-separated words of the line.
std::string rest_of(const std::string& line, int words) {
    // Skips `words` single spaces. For "SOURCE 0 1 file:x y" with words 3 it returns "file:x y",
    // keeping spaces inside the last argument. With too few spaces the result is empty.
    size_t at = 0;
    for (int i = 0; i < words && at != std::string::npos; ++i) {
        at = line.find(' ', at);
        if (at != std::string::npos)
            ++at;
    }
    return at == std::string::npos ? std::string() : line.substr(at);
}

// An empty reply means the verb is not a D2XX one and tells answer_request to try the control
// verbs; every known verb gets an OK or ERR reply. Handles travel as the decimal number of the
// handle value.
std::string answer_d2xx(Simulator& sim, const std::vector<std::string>& word,
                        const std::string& line, std::vector<uintptr_t>& opened) {
    const std::string& verb = word[0];
    if (verb == "LIST") {
        uint32_t count = 0;
        const FT_STATUS status = sim.deviceCount(count);
        return status_reply(status, std::to_string(count));
    }
    if (verb == "PORTPATH") {
        int number = 0;
        if (word.size() < 2 || !parse(word[1], number))
            return status_reply(FT_INVALID_PARAMETER);
        const std::string path = sim.portPath(number);
        return path.empty() ? status_reply(FT_DEVICE_NOT_FOUND)
                            : status_reply(FT_OK, percent_encode(path));
    }
    // TEXT takes an index and then a kind; OPEN takes a kind and then a percent-encoded name. A
    // kind equal to the protocol's serial-number word selects the serial number; any other kind
    // selects the description.
    if (verb == "TEXT" || verb == "OPEN") {
        if (word.size() < 3)
            return status_reply(FT_INVALID_PARAMETER);
        const bool isText = verb == "TEXT";
        const std::string& kind = isText ? word[2] : word[1];
        const DeviceText which = kind == sim_protocol::text_kind(true) ? DeviceText::SerialNumber
                                                                       : DeviceText::Description;
        if (isText) {
            uint32_t index = 0;
            if (!parse(word[1], index))
                return status_reply(FT_INVALID_PARAMETER);
            std::string text;
            const FT_STATUS status = sim.deviceText(index, which, text);
            return status_reply(status, percent_encode(text));
        }
        FT_HANDLE handle = nullptr;
        const FT_STATUS status = sim.open(percent_decode(word[2]), which, handle);
        // Only successful opens are recorded for the connection, so that dropping the connection
        // closes exactly those.
        if (status == FT_OK)
            opened.push_back(reinterpret_cast<uintptr_t>(handle));
        return status_reply(status, std::to_string(reinterpret_cast<uintptr_t>(handle)));
    }

    // Every remaining verb starts with a handle; a verb outside this list gets the empty reply.
    static const std::vector<std::string> handle_verbs{"CLOSE",      "QUEUE",      "LATENCY",
                                                       "SETBITMODE", "GETBITMODE", "COMPORT",
                                                       "RESET",      "EEREAD",     "EEPROGRAM"};
    if (std::find(handle_verbs.begin(), handle_verbs.end(), verb) == handle_verbs.end())
        return {};
    uintptr_t number = 0;
    // A missing or non-numeric handle is answered as an invalid handle rather than an invalid
    // parameter.
    if (word.size() < 2 || !parse(word[1], number))
        return status_reply(FT_INVALID_HANDLE);
    const auto handle = reinterpret_cast<FT_HANDLE>(number);
    if (verb == "CLOSE") {
        // The handle leaves the connection's list whatever the simulator answers, so a later drop
        // of the connection does not close it again.
        opened.erase(std::remove(opened.begin(), opened.end(), number), opened.end());
        return status_reply(sim.close(handle));
    }
    if (verb == "QUEUE") {
        uint32_t bytes = 0;
        const FT_STATUS status = sim.queueStatus(handle, bytes);
        return status_reply(status, std::to_string(bytes));
    }
    if (verb == "LATENCY") {
        unsigned ms = 0;
        // The value must fit in a byte, so 256 is refused instead of wrapping to 0.
        if (word.size() < 3 || !parse(word[2], ms) || ms > 255)
            return status_reply(FT_INVALID_PARAMETER);
        return status_reply(sim.setLatencyTimer(handle, uint8_t(ms)));
    }
    if (verb == "SETBITMODE") {
        unsigned mask = 0, mode = 0;
        if (word.size() < 4 || !parse(word[2], mask) || !parse(word[3], mode) || mask > 255 ||
            mode > 255)
            return status_reply(FT_INVALID_PARAMETER);
        return status_reply(sim.setBitMode(handle, uint8_t(mask), uint8_t(mode)));
    }
    if (verb == "GETBITMODE") {
        uint8_t pins = 0;
        const FT_STATUS status = sim.getBitMode(handle, pins);
        return status_reply(status, std::to_string(pins));
    }
    if (verb == "COMPORT") {
        int32_t com = 0;
        const FT_STATUS status = sim.comPortNumber(handle, com);
        return status_reply(status, std::to_string(com));
    }
    if (verb == "RESET")
        return status_reply(sim.resetPort(handle));
    if (verb == "EEREAD") {
        ChipRecord record;
        const FT_STATUS status = sim.eeRead(handle, record);
        return status_reply(status, record_to_text(record));
    }
    // The record text is taken raw from the line after the verb and handle, so its blank-separated
    // fields reach record_from_text intact.
    ChipRecord record; // EEPROGRAM
    if (!record_from_text(rest_of(line, 2), record))
        return status_reply(FT_INVALID_PARAMETER);
    return status_reply(sim.eeProgram(handle, record));
}

// LOG, CLEARLOG and DEVICES take no arguments. Every other verb needs a device place as word 1,
// and SILENCE, RESUME and SOURCE also need a meter number as word 2. Errors are readable text, not
// status numbers.
std::string answer_control(Simulator& sim, const std::vector<std::string>& word,
                           const std::string& line) {
    const std::string& verb = word[0];
    if (verb == "LOG") {
        std::vector<std::string> lines;
        for (const LogEntry& entry : sim.log())
            lines.push_back(entry.text());
        return lines_reply(lines);
    }
    if (verb == "CLEARLOG") {
        sim.clearLog();
        return "OK\n";
    }
    if (verb == "DEVICES") {
        std::vector<std::string> lines;
        // One line per place, plugged or not, each led by its place number.
        for (int place = 0; place < sim.placeCount(); ++place)
            lines.push_back("device=" + std::to_string(place) + ' ' + sim.state(place)->text());
        return lines_reply(lines);
    }
    int place = -1, meter = 0;
    if (word.size() < 2 || !parse(word[1], place))
        return "ERR unknown request or device\n";
    if (verb == "STATE") {
        const auto state = sim.state(place);
        return state ? "OK " + state->text() + '\n' : "ERR no such device\n";
    }
    if (verb == "UNPLUG")
        return sim.unplug(place) ? "OK\n" : "ERR no such plugged device\n";
    if (verb == "REPLUG")
        return sim.replug(place) ? "OK\n" : "ERR no such unplugged device\n";
    // Every verb that gets this far needs a meter number, so an unknown verb followed by a valid
    // place also gets this reply.
    if (word.size() < 3 || !parse(word[2], meter))
        return "ERR meter 1 or 2 expected\n";
    if (verb == "SILENCE" || verb == "RESUME")
        return sim.setSilenced(place, meter, verb == "SILENCE") ? "OK\n"
                                                                : "ERR no such device or meter\n";
    if (verb == "SOURCE") {
        std::string error;
        // The spec is everything after the third word, so a file path may contain spaces.
        return sim.setSource(place, meter, rest_of(line, 3), error) ? "OK\n"
                                                                    : "ERR " + error + '\n';
    }
    return "ERR unknown request\n";
}

} // namespace

// Splits on any whitespace. The whole line is passed on as well, so that verbs carrying free text
// can take it unsplit.
std::string answer_request(Simulator& simulator, const std::string& line,
                           std::vector<uintptr_t>& opened) {
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;)
        word.push_back(w);
    if (word.empty())
        return "ERR empty request\n";
    std::string reply = answer_d2xx(simulator, word, line, opened);
    return reply.empty() ? answer_control(simulator, word, line) : reply;
}

// On any failure error_ is set and no thread starts, so listening() is false. Pipe ends opened by
// then are closed by the destructor.
SimServer::SimServer(Simulator& simulator, std::string socketPath)
    : simulator_(simulator), socketPath_(std::move(socketPath)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating null, so a path as long as sun_path itself
    // is refused.
    if (socketPath_.size() >= sizeof address.sun_path) {
        error_ = "socket path too long: " + socketPath_;
        return;
    }
    std::strcpy(address.sun_path, socketPath_.c_str());
    int pipeEnds[2];
    // The wake pipe lets the destructor interrupt the thread's poll, which waits with no timeout.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    wakeRead_ = pipeEnds[0];
    wakeWrite_ = pipeEnds[1];
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only this user may drive the simulated interface.
    const mode_t previous = umask(0077);
    // bind creates the socket file while the narrowed umask is in force. The umask belongs to the
    // whole process, so it is restored right after.
    const bool bound = fd >= 0 &&
                       ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::listen(fd, 8) == 0;
    umask(previous);
    if (!bound) {
        error_ = socketPath_ + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return;
    }
    listener_ = fd;
    // The thread starts last, once the listener and both pipe ends are valid, since run() uses
    // them from its first pass.
    thread_ = std::thread([this] { run(); });
}

// The thread is joinable only after a successful construction. The socket path is unlinked only
// when this object bound it, so a path that bind refused is left in place.
SimServer::~SimServer() {
    if (thread_.joinable()) {
        const char stop = 1;
        if (::write(wakeWrite_, &stop, 1) < 0) {
            // the pipe is never full: one byte stops the thread
        }
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
        ::unlink(socketPath_.c_str());
    }
    for (int fd : {wakeRead_, wakeWrite_})
        if (fd >= 0)
            ::close(fd);
}

// Connections exist only in this thread, keyed by descriptor. Each one keeps its unfinished line
// and the handles it opened.
void SimServer::run() {
    struct Connection {
        std::string pending;
        std::vector<uintptr_t> opened;
    };
    std::map<int, Connection> connections;
    // Closes every simulator handle the connection still holds before forgetting it and closing
    // its descriptor.
    const auto drop = [&](int fd) {
        for (uintptr_t handle : connections[fd].opened)
            simulator_.close(reinterpret_cast<FT_HANDLE>(handle));
        connections.erase(fd);
        ::close(fd);
    };
    for (;;) {
        // The watch list is rebuilt on every pass because connections come and go. Entry 0 is the
        // wake pipe, entry 1 the listener, and clients start at entry 2.
        std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto& [fd, connection] : connections)
            watched.push_back({fd, POLLIN, 0});
        // An interrupted poll goes round again; any other poll failure ends the thread.
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            break;
        // Any event on the wake pipe stops the thread.
        if (watched[0].revents)
            break;
        if (watched[1].revents & POLLIN) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // Creating an empty entry puts the client on the next pass's watch list.
            if (fd >= 0)
                connections[fd];
        }
        for (size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            const int fd = watched[i].fd;
            char buffer[4096];
            // A read of zero, when the client closed its end, or a failed read drops the client
            // and closes its handles.
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got <= 0) {
                drop(fd);
                continue;
            }
            Connection& connection = connections[fd];
            connection.pending.append(buffer, size_t(got));
            bool broken = false;
            // Every complete line in the buffer is answered in order, and bytes after the last
            // newline wait for the next read. A trailing CR is removed, so CRLF line ends also
            // work.
            for (size_t end;
                 !broken && (end = connection.pending.find('\n')) != std::string::npos;) {
                std::string line = connection.pending.substr(0, end);
                connection.pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                const std::string reply = answer_request(simulator_, line, connection.opened);
                // A short or failed send stops answering the remaining lines and drops the client.
                // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
                broken =
                    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != ssize_t(reply.size());
            }
            if (broken)
                drop(fd);
        }
    }
    // On stop every remaining client is dropped, which also closes the handles each one held in
    // the simulator.
    for (auto it = connections.begin(); it != connections.end(); it = connections.begin())
        drop(it->first);
}
