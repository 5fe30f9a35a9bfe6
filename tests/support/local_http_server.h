#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// A small HTTP server on 127.0.0.1, on a free port, answering on a thread of
// its own (the clients under test block the main thread). It keeps every
// request exactly as received and answers each with the reply that the
// test chose, or never answers.
class LocalHttpServer {
public:
    struct Request {
        QByteArray head; // request line and header lines, each ending in CR LF
        QByteArray body;

        QByteArray requestLine() const;
        QList<QByteArray> headerLines() const;
    };

    struct Reply {
        QByteArray statusLine = "HTTP/1.1 200 OK";
        QByteArray contentType = "text/plain";
        QByteArray body = "OK";
    };
    // Chooses the reply of each request; without one, every request gets
    // the default Reply.
    using Answer = std::function<Reply(const Request&)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // "http://127.0.0.1:PORT"
    QByteArray address() const;

    void answerWith(Answer answer);
    void replyAlways(const Reply& reply);
    // Requests are read and kept but never answered; the connection stays
    // open until the client gives up.
    void neverAnswer();

    QList<Request> requests() const;

    // An address on 127.0.0.1 where nothing listens.
    static QByteArray refusingAddress();

private:
    void serve();
    void handle(int connection);

    int port_ = 0;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    Answer answer_;
    bool silent_ = false;
    QList<Request> requests_;
    std::thread thread_;
};
