#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// A request that did not get a successful reply: no connection, a transfer
// that failed or ran out of time, or a status outside 200-299. The French
// text says what happened and names the method and the address without its
// query; it never holds a header or a body.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    // Percent-encoded address.
    QByteArray url;
    // Sent as HTTP/1.0 instead of HTTP/1.1.
    bool http10 = false;
    // Header lines ("Name: value") for this request only; an "Accept" line
    // replaces the client's own.
    QList<QByteArray> headers;
    // The body of a POST.
    QByteArray body;
};

struct HttpReply {
    int status = 0;
    QByteArray contentType;
    // At most HttpClient::kMaxReplyBytes, the start of a longer body.
    QByteArray body;

    // The body decoded by the charset of its content type: UTF-8 when it
    // names it, CP1252 otherwise.
    QString text() const;
};

struct HttpTimeouts {
    int connectMs = 3000;
    int totalMs = 15000;
};

// A blocking HTTP client: each request waits for its reply, bounded by a
// connection time-out and an overall time-out that runs to the closed
// socket. A reply body is read up to kMaxReplyBytes; the exchange ends there
// and the rest is left unread. Every request carries the client's user
// agent and, unless it sets its own, its Accept header. Redirections are not
// followed. Requests may be sent from several threads at once.
class HttpClient {
public:
    static constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    static constexpr const char* kAccept = "text/html, */*";
    static constexpr qsizetype kMaxReplyBytes = 64 * 1024;

    explicit HttpClient(HttpTimeouts timeouts = {});

    HttpTimeouts timeouts() const { return timeouts_; }

    // Throws HttpError.
    HttpReply send(const HttpRequest& request) const;
    // The text of the request not ended within the overall time-out, as
    // send gives it: for a wait that gives the request up from outside.
    QString noAnswer(const HttpRequest& request) const;

private:
    HttpTimeouts timeouts_;
};
