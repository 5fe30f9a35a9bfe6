/*
 * Runs a loopback TCP server whose thread accepts connections one at a time and plays the script
 * on each through a Connection. A Connection reads through readSome, which appends each chunk to
 * two places: its own pending_ buffer, which readLine, readUntil and read consume, and the
 * server's received_, under the mutex. Every wait polls in kPollMs slices and stops once stopping_
 * is set, so the destructor's join returns even while a script holds. The SMTP and HTTP scripts
 * are built from these calls.
 */
#include "tests/support/scripted_tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

constexpr int kPollMs = 20;

bool ready(int fd, short events, const std::atomic<bool>& stopping) {
    pollfd entry{fd, events, 0};
    while (!stopping) {
        const int count = poll(&entry, 1, kPollMs);
        if (count > 0)
            return true;
        if (count < 0)
            return false;
    }
    return false;
}

} // namespace

// send may write only part of the bytes, so this loops, waiting each time until the socket takes
// more.
bool ScriptedTcpServer::Connection::send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!ready(fd_, POLLOUT, server_.stopping_))
            return false;
        const ssize_t written =
            ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

// Between bytes it keeps reading whatever the client sends, so a client that closes ends the drip;
// 5 bytes at 1000 ms take about 5 s.
bool ScriptedTcpServer::Connection::drip(const QByteArray& bytes, int intervalMs) {
    for (const char byte : bytes) {
        if (!send(QByteArray(1, byte)))
            return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs);
        while (std::chrono::steady_clock::now() < until) {
            pollfd entry{fd_, POLLIN, 0};
            if (server_.stopping_ || (poll(&entry, 1, kPollMs) > 0 && !readSome()))
                return false;
        }
    }
    return true;
}

// Each chunk goes to pending_ for this connection's reads and to received_, which the test reads
// from its own thread.
bool ScriptedTcpServer::Connection::readSome() {
    if (!ready(fd_, POLLIN, server_.stopping_))
        return false;
    char buffer[4096];
    const ssize_t count = ::read(fd_, buffer, sizeof buffer);
    if (count <= 0)
        return false;
    pending_.append(buffer, count);
    const std::lock_guard lock(server_.mutex_);
    server_.received_.append(buffer, count);
    return true;
}

// With "EHLO a" CR LF "QUIT" CR LF pending, it returns "EHLO a" and leaves "QUIT" CR LF pending.
std::optional<QByteArray> ScriptedTcpServer::Connection::readLine() {
    while (!pending_.contains('\n'))
        if (!readSome())
            return std::nullopt;
    const qsizetype end = pending_.indexOf('\n');
    QByteArray line = pending_.first(end);
    pending_.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Drops everything up to and including the first end; any bytes after it stay pending.
bool ScriptedTcpServer::Connection::readUntil(const QByteArray& end) {
    while (!pending_.contains(end))
        if (!readSome())
            return false;
    pending_.remove(0, pending_.indexOf(end) + end.size());
    return true;
}

bool ScriptedTcpServer::Connection::read(qsizetype count) {
    while (pending_.size() < count)
        if (!readSome())
            return false;
    pending_.remove(0, count);
    return true;
}

void ScriptedTcpServer::Connection::hold() {
    while (readSome()) {
    }
}

ScriptedTcpServer::ScriptedTcpServer(Script script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("scripted server: no listening socket");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

ScriptedTcpServer::~ScriptedTcpServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

QByteArray ScriptedTcpServer::address() const {
    return "http://127.0.0.1:" + QByteArray::number(port_);
}

QByteArray ScriptedTcpServer::received() const {
    const std::lock_guard lock(mutex_);
    return received_;
}

void ScriptedTcpServer::serve() {
    while (ready(listener_, POLLIN, stopping_)) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // connections_ is counted before the script and ended_ after the socket is closed, so a
        // script still running shows as connections() above ended().
        ++connections_;
        Connection connection(fd, *this);
        script_(connection);
        close(fd);
        ++ended_;
    }
}

namespace scripted_smtp {

// Commands are told apart by their first four bytes in upper case, so STARTTLS matches STAR and
// ehlo matches EHLO; any other command gets 250 OK.
ScriptedTcpServer::Script script(const Answers& answers) {
    return [answers](ScriptedTcpServer::Connection& c) {
        const QByteArray greeting = "220 test.local ESMTP\r\n";
        if (!answers.greets)
            return c.hold();
        // The greeting is 22 bytes, so dripping it at 1000 ms a byte takes about 22 s.
        if (answers.dripsGreeting ? !c.drip(greeting, 1000) : !c.send(greeting))
            return;
        while (const std::optional<QByteArray> line = c.readLine()) {
            const QByteArray command = line->left(4).toUpper();
            QByteArray reply = "250 OK";
            if (command == "EHLO")
                reply = answers.ehlo;
            else if (command == "STAR")
                reply = answers.starttls;
            else if (command == "MAIL")
                reply = answers.mail;
            else if (command == "RCPT")
                reply = answers.rcpt;
            else if (command == "DATA") {
                // After the 354, the mail data is read up to the line holding a lone dot, and that
                // line is dropped along with the data.
                if (!c.send("354 la suite\r\n") || !c.readUntil("\r\n.\r\n"))
                    return;
                if (!answers.answersData)
                    return c.hold();
                std::this_thread::sleep_for(std::chrono::milliseconds(answers.dataAnswerDelayMs));
                reply = answers.data;
            } else if (command == "QUIT") {
                if (!answers.answersQuit)
                    return c.hold();
                c.send("221 au revoir\r\n");
                return;
            } else if (command == "AUTH") {
                // AUTH is always refused, whatever the answers say.
                reply = "535 5.7.8 refusé";
            }
            if (!c.send(reply + "\r\n"))
                return;
        }
    };
}

} // namespace scripted_smtp

namespace scripted_http {
namespace {

// Reads header lines up to the empty one, then reads a body of the last Content-Length seen;
// returns false when the client closes first.
bool readRequest(ScriptedTcpServer::Connection& c) {
    qsizetype length = 0;
    while (const std::optional<QByteArray> line = c.readLine()) {
        if (line->isEmpty())
            return c.read(length);
        if (line->toLower().startsWith("content-length:"))
            length = line->mid(15).trimmed().toLongLong();
    }
    return false;
}

} // namespace

void neverAnswers(ScriptedTcpServer::Connection& c) {
    if (readRequest(c))
        c.hold();
}

void drips(ScriptedTcpServer::Connection& c) {
    if (readRequest(c))
        c.drip("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK", 1000);
}

// For 2 MiB, total is 2097152 bytes, sent as 32 chunks of 64 KiB; a whole number of MiB is always
// a whole number of chunks.
ScriptedTcpServer::Script endless(int megabytes) {
    return [megabytes](ScriptedTcpServer::Connection& c) {
        const qint64 total = qint64(megabytes) * 1024 * 1024;
        if (!readRequest(c) ||
            !c.send("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                    QByteArray::number(total) + "\r\n\r\n"))
            return;
        const QByteArray chunk(64 * 1024, 'x');
        for (qint64 sent = 0; sent < total; sent += chunk.size())
            if (!c.send(chunk))
                return;
    };
}

// Answers request after request on the same connection until the client closes or a send fails.
void redirectsToItself(ScriptedTcpServer::Connection& c) {
    while (readRequest(c))
        if (!c.send("HTTP/1.1 302 Found\r\nLocation: /ici\r\nContent-Length: 0\r\n\r\n"))
            return;
}

} // namespace scripted_http
