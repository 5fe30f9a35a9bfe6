/*
 * Implements the D2XX back end as a line protocol over a Unix stream socket. Each operation
 * becomes one request line, such as "LATENCY <handle> <ms>", sent by request; call turns the reply
 * "OK", "OK <value>" or "ERR <status>" into a status and a value. request serialises callers on a
 * mutex, connects when needed and reconnects once after a failed send or read, while readLine
 * keeps the bytes after a newline in pending_ for the next line. Handles are the simulator's
 * numbers carried as pointer values, and texts travel percent-encoded.
 */
#include "platform/device/d2xx_sim_client.h"

#include "platform/device/d2xx_record_text.h"
#include "platform/device/d2xx_sim_protocol.h"

#include <charconv>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A simulator answers at once; this bounds a stuck one.
constexpr int reply_timeout_ms = 5000;

// The handle's pointer value in decimal, the inverse of the cast in open.
std::string handle_text(FT_HANDLE handle) {
    return std::to_string(reinterpret_cast<uintptr_t>(handle));
}

// The whole text must be a number, so "12x" and "" fail; on failure from_chars leaves number
// unchanged, which call relies on to keep FT_OTHER_ERROR.
template <class Number> bool parse_number(const std::string& text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

const char* kind_of(DeviceText which) {
    return sim_protocol::text_kind(which == DeviceText::SerialNumber);
}

} // namespace

D2xxSimClient::D2xxSimClient(std::string socketPath) : socketPath_(std::move(socketPath)) {}

D2xxSimClient::~D2xxSimClient() {
    disconnect();
}

// An open socket is reused. A path that cannot fit in sun_path with its closing NUL fails before
// any socket is made, and a refused connect closes the new socket.
bool D2xxSimClient::connectSocket() {
    if (fd_ >= 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.size() >= sizeof address.sun_path)
        return false;
    std::strcpy(address.sun_path, socketPath_.c_str());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        disconnect();
        return false;
    }
    return true;
}

// Clearing pending_ drops any partial reply, so a new connection never reads bytes left from the
// old one.
void D2xxSimClient::disconnect() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    pending_.clear();
}

// The line answered excludes its '\n'. Each wait is bounded by reply_timeout_ms; a timeout, a poll
// or read error, or the peer closing the socket answers false.
bool D2xxSimClient::readLine(std::string& line) {
    for (;;) {
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, reply_timeout_ms) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        pending_.append(buffer, size_t(got));
    }
}

std::optional<std::string> D2xxSimClient::request(const std::string& line,
                                                  std::vector<std::string>* more) {
    std::lock_guard lock(mutex_);
    // A connection lost since the last call (simulator restarted) is made
    // again once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connectSocket())
            return std::nullopt;
        const std::string sent = line + '\n';
        std::string reply;
        // MSG_NOSIGNAL makes a write to a closed peer answer an error rather than raise SIGPIPE; a
        // short send counts as a failure and leads to the reconnect.
        if (::send(fd_, sent.data(), sent.size(), MSG_NOSIGNAL) == ssize_t(sent.size()) &&
            readLine(reply)) {
            size_t extra = 0;
            // A reply "OK 3" is followed by three more lines; if one of them cannot be read, the
            // lines read so far are kept and the reply is still answered.
            if (more && reply.rfind("OK ", 0) == 0 && parse_number(reply.substr(3), extra)) {
                for (std::string next; extra > 0 && readLine(next); --extra)
                    more->push_back(next);
            }
            return reply;
        }
        disconnect();
    }
    return std::nullopt;
}

// An unreachable simulator answers FT_DEVICE_NOT_FOUND. "ERR 4" answers FT_IO_ERROR, while "ERR
// 0", an unreadable status or any other reply answers FT_OTHER_ERROR, so a failure is never
// reported as FT_OK.
D2xxSimClient::Reply D2xxSimClient::call(const std::string& line) {
    const std::optional<std::string> reply = request(line);
    if (!reply)
        return {FT_DEVICE_NOT_FOUND, {}};
    if (*reply == "OK")
        return {FT_OK, {}};
    if (reply->rfind("OK ", 0) == 0)
        return {FT_OK, reply->substr(3)};
    FT_STATUS status = FT_OTHER_ERROR;
    if (reply->rfind("ERR ", 0) == 0)
        parse_number(reply->substr(4), status);
    return {status == FT_OK ? FT_OTHER_ERROR : status, {}};
}

// A reply "OK" whose value is not wholly a number of the target type fails with FT_OTHER_ERROR;
// for a uint8_t, "256" is out of range and fails too.
template <class Number>
FT_STATUS D2xxSimClient::callForNumber(const std::string& line, Number& number) {
    const Reply reply = call(line);
    if (reply.status == FT_OK && !parse_number(reply.value, number))
        return FT_OTHER_ERROR;
    return reply.status;
}

FT_STATUS D2xxSimClient::deviceCount(uint32_t& count) {
    return callForNumber("LIST", count);
}

FT_STATUS D2xxSimClient::deviceText(uint32_t index, DeviceText which, std::string& text) {
    const Reply reply = call("TEXT " + std::to_string(index) + ' ' + kind_of(which));
    if (reply.status == FT_OK)
        text = percent_decode(reply.value);
    return reply.status;
}

// A handle number of 0 is refused, since it would read as a null handle.
FT_STATUS D2xxSimClient::open(const std::string& text, DeviceText by, FT_HANDLE& handle) {
    const Reply reply = call(std::string("OPEN ") + kind_of(by) + ' ' + percent_encode(text));
    uintptr_t number = 0;
    if (reply.status == FT_OK && (!parse_number(reply.value, number) || number == 0))
        return FT_OTHER_ERROR;
    if (reply.status == FT_OK)
        handle = reinterpret_cast<FT_HANDLE>(number);
    return reply.status;
}

FT_STATUS D2xxSimClient::close(FT_HANDLE handle) {
    return call("CLOSE " + handle_text(handle)).status;
}

FT_STATUS D2xxSimClient::queueStatus(FT_HANDLE handle, uint32_t& rxBytes) {
    return callForNumber("QUEUE " + handle_text(handle), rxBytes);
}

FT_STATUS D2xxSimClient::setLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) {
    return call("LATENCY " + handle_text(handle) + ' ' + std::to_string(milliseconds)).status;
}

FT_STATUS D2xxSimClient::setBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode) {
    return call("SETBITMODE " + handle_text(handle) + ' ' + std::to_string(mask) + ' ' +
                std::to_string(mode))
        .status;
}

FT_STATUS D2xxSimClient::getBitMode(FT_HANDLE handle, uint8_t& pins) {
    return callForNumber("GETBITMODE " + handle_text(handle), pins);
}

FT_STATUS D2xxSimClient::comPortNumber(FT_HANDLE handle, int32_t& number) {
    return callForNumber("COMPORT " + handle_text(handle), number);
}

FT_STATUS D2xxSimClient::resetPort(FT_HANDLE handle) {
    return call("RESET " + handle_text(handle)).status;
}

// record_from_text only overwrites the fields named in the reply; the others keep the caller's
// values.
FT_STATUS D2xxSimClient::eeRead(FT_HANDLE handle, ChipRecord& record) {
    const Reply reply = call("EEREAD " + handle_text(handle));
    if (reply.status == FT_OK && !record_from_text(reply.value, record))
        return FT_EEPROM_READ_FAILED;
    return reply.status;
}

FT_STATUS D2xxSimClient::eeProgram(FT_HANDLE handle, const ChipRecord& record) {
    return call("EEPROGRAM " + handle_text(handle) + ' ' + record_to_text(record)).status;
}

// Any failure, an unreachable simulator included, answers an empty path.
std::string D2xxSimClient::portPath(int comNumber) {
    const Reply reply = call("PORTPATH " + std::to_string(comNumber));
    return reply.status == FT_OK ? percent_decode(reply.value) : std::string();
}
