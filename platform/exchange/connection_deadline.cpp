/*
 * A watcher thread started in the constructor sleeps on wake_ until deadline_ arrives. openSocket
 * and closeSocket, installed by attach(), keep open_, the set of live sockets, under the same
 * mutex. At the deadline the watcher sets passed_ and shuts down every socket in open_; after
 * that, openSocket refuses new ones. The destructor sets stopping_ and joins, so the watcher never
 * outlives the object.
 */
#include "platform/exchange/connection_deadline.h"

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

bool initialiseCurl() {
    // A function-local static is set once, on first call; later calls return that first result.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

ConnectionDeadline::ConnectionDeadline(std::chrono::milliseconds bound)
    : firstDeadline_(Clock::now() + bound), deadline_(firstDeadline_) {
    watcher_ = std::thread([this] { watch(); });
}

ConnectionDeadline::~ConnectionDeadline() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
}

void ConnectionDeadline::attach(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, closeSocket);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
}

bool ConnectionDeadline::passed() const {
    const std::lock_guard lock(mutex_);
    return passed_;
}

void ConnectionDeadline::extendUntil(Clock::time_point until) {
    // The deadline never moves before its first moment; once the watcher has returned, moving it
    // has no effect.
    moveTo(std::max(until, firstDeadline_));
}

void ConnectionDeadline::endExtension() {
    moveTo(firstDeadline_);
}

void ConnectionDeadline::moveTo(Clock::time_point deadline) {
    {
        const std::lock_guard lock(mutex_);
        deadline_ = deadline;
    }
    wake_.notify_all();
}

curl_socket_t ConnectionDeadline::openSocket(void* self, curlsocktype, curl_sockaddr* address) {
    auto* deadline = static_cast<ConnectionDeadline*>(self);
    const std::lock_guard lock(deadline->mutex_);
    if (deadline->passed_)
        return CURL_SOCKET_BAD;
    const curl_socket_t socket =
        ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        deadline->open_.insert(socket);
    return socket;
}

int ConnectionDeadline::closeSocket(void* self, curl_socket_t socket) {
    auto* deadline = static_cast<ConnectionDeadline*>(self);
    // Under the lock, so that the watcher never shuts down a number that
    // was closed and given to another file.
    const std::lock_guard lock(deadline->mutex_);
    deadline->open_.erase(socket);
    return ::close(socket);
}

void ConnectionDeadline::watch() {
    std::unique_lock lock(mutex_);
    // Woken early by a move of the deadline, it waits for the new one.
    while (!stopping_ && Clock::now() < deadline_)
        wake_.wait_until(lock, deadline_);
    if (stopping_)
        return;
    // Set under the lock, so a later openSocket sees it and returns CURL_SOCKET_BAD.
    passed_ = true;
    // Every wait on these connections ends at once; libcurl then closes
    // them.
    for (const curl_socket_t socket : open_)
        ::shutdown(socket, SHUT_RDWR);
}
