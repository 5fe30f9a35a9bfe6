#pragma once

#include <QString>

#include <curl/curl.h>

#include <chrono>

// A libcurl exchange that did not succeed, as the mail and HTTP clients saw
// it end.
struct CurlFailure {
    CURLcode code = CURLE_OK;
    // The server as the text names it: "host port N", or an address
    // without its query.
    QString address;
    // libcurl's error buffer; its text of the code when empty.
    QString libraryWords;
    // A connection to the server was made.
    bool connected = false;
    // Our own deadline of the exchange ended it.
    bool deadlinePassed = false;
    // The bounds the exchange ran under.
    std::chrono::milliseconds connectBound{0};
    std::chrono::milliseconds exchangeBound{0};
};

// French texts of failed exchanges: what happened, then the address and the
// details in parentheses. A time-out reads the same whichever timer ended
// it, and gives the bound in place of libcurl's figures.
namespace curl_failure {

// Whether the handle made a connection to its server.
bool connected(CURL* handle);

// By the code: no connection, no answer in time, name not found, encrypted
// connection refused or certificate not trusted, reply too long, connection
// cut. libcurl's words follow where they tell more than the meaning (a
// certificate's or a TLS reason, a reply not understood, any other code).
QString text(const CurlFailure& failure);
// A meaning that the caller knows better, with the same details.
QString text(const QString& meaning, const CurlFailure& failure);

// An exchange not ended within its bound, whichever timer saw it.
QString noAnswer(const QString& address, std::chrono::milliseconds bound);
// No connection made within the bound.
QString noConnection(const QString& address, std::chrono::milliseconds bound);
// A reply longer than the client reads.
QString replyTooLong(const QString& address, qsizetype boundBytes);
// A reply whose status is not a success: a server unavailable for now
// (5xx), else a refusal; then the server's status line, or the bare status
// when it gave none.
QString unsuccessfulReply(const QString& address, int status, const QString& statusLine);

} // namespace curl_failure
