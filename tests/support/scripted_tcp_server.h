#pragma once

// A TCP server on 127.0.0.1, on a free port, that plays a script on each
// connection from a thread of its own: the misbehaving servers of the
// tests (silent, dripping, endless, hanging before the goodbye). Everything
// the clients sent is kept.

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class ScriptedTcpServer {
public:
    // One connection, as the script sees it. Every call returns at once
    // once the client closed or the server stops.
    class Connection {
    public:
        bool send(const QByteArray& bytes);
        // Sends one byte every `intervalMs`.
        bool drip(const QByteArray& bytes, int intervalMs);
        // A line without its CR LF; nothing when the client closed first.
        std::optional<QByteArray> readLine();
        // Reads until `end` was received, the end included.
        bool readUntil(const QByteArray& end);
        // Reads `count` bytes.
        bool read(qsizetype count);
        // Reads until the client closes: a server that never answers.
        void hold();

    private:
        friend class ScriptedTcpServer;
        Connection(int fd, ScriptedTcpServer& server) : fd_(fd), server_(server) {}
        bool readSome();

        int fd_;
        ScriptedTcpServer& server_;
        QByteArray pending_;
    };
    using Script = std::function<void(Connection&)>;

    explicit ScriptedTcpServer(Script script);
    ~ScriptedTcpServer();
    ScriptedTcpServer(const ScriptedTcpServer&) = delete;
    ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

    uint16_t port() const { return port_; }
    QByteArray address() const; // "http://127.0.0.1:PORT"
    QByteArray received() const;
    int connections() const { return connections_; }
    // Connections whose script ended: for a script that holds, once the
    // client closed.
    int ended() const { return ended_; }

private:
    void serve();

    Script script_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int> ended_{0};
    mutable std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

// SMTP servers: a greeting, then answers by command.
namespace scripted_smtp {

struct Answers {
    bool greets = true;
    bool dripsGreeting = false; // one byte a second
    QByteArray ehlo = "250-test.local\r\n250 SIZE 10000000";
    QByteArray starttls = "454 4.7.0 TLS non disponible";
    QByteArray mail = "250 OK";
    QByteArray rcpt = "250 OK";
    bool answersData = true; // after the mail's data
    QByteArray data = "250 OK";
    int dataAnswerDelayMs = 0; // the answer to the mail's data this late
    bool answersQuit = true;
};

ScriptedTcpServer::Script script(const Answers& answers);

} // namespace scripted_smtp

// HTTP servers that never end a reply in time.
namespace scripted_http {

// Reads the request, then never answers.
void neverAnswers(ScriptedTcpServer::Connection& connection);
// Answers one byte a second.
void drips(ScriptedTcpServer::Connection& connection);
// Answers a text body of `megabytes` MiB, as long as the client reads.
ScriptedTcpServer::Script endless(int megabytes);
// Answers every request with a redirection to itself.
void redirectsToItself(ScriptedTcpServer::Connection& connection);

} // namespace scripted_http
