/*
 * Serves HTTP on the loopback address. The constructor binds a listening socket and starts a
 * thread running serve, which takes connections one at a time and hands each to handle. handle
 * reads the head and a body of Content-Length bytes and records the request under the mutex. It
 * then either holds the connection open or sends the reply that the current Answer makes. Every
 * wait polls in kPollMs slices and checks stopping_, so the destructor's join returns soon after
 * it sets the flag.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr int kPollMs = 20;

// The zeroed port lets bind pick a free one, and getsockname reads it back into port.
int listeningSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        throw std::runtime_error("bind");
    }
    port = ntohs(address.sin_port);
    return fd;
}

bool readable(int fd, const std::atomic<bool>& stopping) {
    pollfd entry{fd, POLLIN, 0};
    while (!stopping) {
        const int ready = poll(&entry, 1, kPollMs);
        if (ready > 0)
            return true;
        if (ready < 0)
            return false;
    }
    return false;
}

// A missing or unreadable Content-Length counts as 0, so the request then ends with its head.
qsizetype contentLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.first(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

} // namespace

// head always ends in the CR LF of its last line, so even a one-line head has the CR LF this
// search needs.
QByteArray LocalHttpServer::Request::requestLine() const {
    return head.first(head.indexOf("\r\n"));
}

QList<QByteArray> LocalHttpServer::Request::headerLines() const {
    QList<QByteArray> lines = head.split('\n');
    lines.removeFirst();
    QList<QByteArray> headers;
    for (const QByteArray& line : lines)
        if (!line.trimmed().isEmpty())
            headers.append(line.chopped(line.endsWith('\r') ? 1 : 0));
    return headers;
}

// port_ is declared before listener_, so listeningSocket writes it after port_'s own
// initialization; the thread starts only once every member is built.
LocalHttpServer::LocalHttpServer() : listener_(listeningSocket(port_)) {
    thread_ = std::thread([this] { serve(); });
}

// The flag is set first so that serve and handle leave their polls; the listener is closed only
// after the join, when no thread uses it any more.
LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

QByteArray LocalHttpServer::address() const {
    return "http://127.0.0.1:" + QByteArray::number(port_);
}

void LocalHttpServer::answerWith(Answer answer) {
    const std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    silent_ = false;
}

void LocalHttpServer::replyAlways(const Reply& reply) {
    answerWith([reply](const Request&) { return reply; });
}

void LocalHttpServer::neverAnswer() {
    const std::lock_guard lock(mutex_);
    silent_ = true;
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

// The port was free when it was bound; once the socket is closed nothing listens there, so a
// connection to it is refused.
QByteArray LocalHttpServer::refusingAddress() {
    int port = 0;
    close(listeningSocket(port));
    return "http://127.0.0.1:" + QByteArray::number(port);
}

void LocalHttpServer::serve() {
    while (readable(listener_, stopping_)) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        handle(connection);
        close(connection);
    }
}

void LocalHttpServer::handle(int connection) {
    QByteArray received;
    qsizetype headEnd = -1;
    Request request;
    while (readable(connection, stopping_)) {
        char buffer[4096];
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            return;
        received.append(buffer, count);
        // For GET / HTTP/1.1 CR LF Host: x CR LF CR LF, the head keeps both lines with their CR LF
        // but not the blank line; the body starts 4 bytes after headEnd.
        if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0)
            request.head = received.first(headEnd + 2);
        if (headEnd >= 0 && received.size() - (headEnd + 4) >= contentLength(request.head))
            break;
    }
    // If the client closed, or the server stopped, before the blank line arrived, nothing is
    // recorded.
    if (headEnd < 0)
        return;
    request.body = received.mid(headEnd + 4);

    std::unique_lock lock(mutex_);
    requests_.append(request);
    // The lock is released first so that requests() and answerWith stay usable while this
    // connection is held.
    if (silent_) {
        lock.unlock();
        // Holds the connection until the client closes it.
        char buffer[256];
        while (readable(connection, stopping_) && recv(connection, buffer, sizeof buffer, 0) > 0)
            ;
        return;
    }
    // The Answer runs under the lock; without one, the default Reply goes out.
    const Reply reply = answer_ ? answer_(request) : Reply{};
    lock.unlock();
    const QByteArray bytes = reply.statusLine + "\r\nContent-Type: " + reply.contentType +
                             "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                             "\r\nConnection: close\r\n\r\n" + reply.body;
    send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
}
