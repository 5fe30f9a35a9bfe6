#pragma once

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

// Prepares libcurl once for the whole program; false when it cannot be.
bool initialiseCurl();

// A deadline of our own on one libcurl handle, from its first byte to its
// closed sockets: the handle opens its connections through this object, and
// when the deadline passes every connection still open is shut down, so that
// no wait inside libcurl (a reply, the goodbye of a closing connection)
// outlasts it. A connection asked for after the deadline is refused. The
// deadline may be held back for a while, then set back to its first moment.
class ConnectionDeadline {
public:
    explicit ConnectionDeadline(std::chrono::milliseconds bound);
    ~ConnectionDeadline();
    ConnectionDeadline(const ConnectionDeadline&) = delete;
    ConnectionDeadline& operator=(const ConnectionDeadline&) = delete;

    // Makes the handle open and close its sockets here; the object must
    // outlive the handle's connections.
    void attach(CURL* easy);
    bool passed() const;

    // Holds the deadline back until `until`, when that is later; nothing
    // once it has passed.
    void extendUntil(std::chrono::steady_clock::time_point until);
    // The deadline set at the start again: passed at once when it is over.
    void endExtension();

private:
    using Clock = std::chrono::steady_clock;

    static curl_socket_t openSocket(void* self, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* self, curl_socket_t socket);
    void moveTo(Clock::time_point deadline);
    void watch();

    const Clock::time_point firstDeadline_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Clock::time_point deadline_;
    std::set<curl_socket_t> open_;
    bool passed_ = false;
    bool stopping_ = false;
    std::thread watcher_;
};
