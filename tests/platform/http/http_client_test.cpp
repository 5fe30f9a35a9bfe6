/*
 * Checks what the HTTP client puts on the wire and what it makes of replies, using a local test
 * server that records each request it receives. Each test gets a fresh fixture, so its server and
 * its default client start with no requests. get() builds a request to that server, and host()
 * gives the Host line the client must send. The tests compare exact request lines, header lines
 * and bodies, decode reply text by its charset, and match the French error texts, which never
 * carry the query.
 */
#include "platform/http/http_client.h"

#include "tests/support/local_http_server.h"

#include <gtest/gtest.h>

namespace {

using Request = LocalHttpServer::Request;

// A fixture whose server has recorded nothing yet, paired with a client built with its default
// bounds.
class HttpClientTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    HttpClient client;

    // Sets only the URL, so a request keeps the defaults that the first test shows go out: GET
    // over HTTP/1.1 with no body.
    HttpRequest get(const QByteArray& path) {
        HttpRequest request;
        request.url = server.address() + path;
        return request;
    }
    QByteArray host() const { return "Host: " + server.address().mid(7); }
};

// headerLines() is compared as a whole, so any extra, missing or reordered header fails the test.
// Only Host, User-Agent and the default Accept may go out.
TEST_F(HttpClientTest, GetCarriesOnlyTheClientsOwnHeaders) {
    server.replyAlways({"HTTP/1.1 200 OK", "text/html", "<b>OK</b>"});
    const HttpReply reply = client.send(get("/a/b.php?X=1&Y=dir_z"));

    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "<b>OK</b>");
    ASSERT_EQ(server.requests().size(), 1);
    const Request request = server.requests().first();
    // The path and the query go on the request line exactly as given, with nothing re-encoded.
    EXPECT_EQ(request.requestLine(), "GET /a/b.php?X=1&Y=dir_z HTTP/1.1");
    EXPECT_EQ(request.headerLines(),
              (QList<QByteArray>{host(), "User-Agent: Mozilla/3.0 (compatible; Indy Library)",
                                 "Accept: text/html, */*"}));
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(HttpClientTest, PostAsHttp10WithItsOwnHeadersInPlaceOfTheDefaultAccept) {
    HttpRequest request = get("/feeds/7");
    request.method = HttpRequest::Method::Post;
    request.http10 = true;
    request.headers = {"Accept: text/xml", "Content-Type: text/xml", "X-Name:value"};
    request.body = "line 1\r\nline 2\r\n";
    client.send(request);

    ASSERT_EQ(server.requests().size(), 1);
    const Request received = server.requests().first();
    EXPECT_EQ(received.requestLine(), "POST /feeds/7 HTTP/1.0");
    EXPECT_EQ(received.headerLines(),
              (QList<QByteArray>{host(), "User-Agent: Mozilla/3.0 (compatible; Indy Library)",
                                 "Accept: text/xml", "Content-Type: text/xml", "X-Name:value",
                                 "Content-Length: 16"}));
    EXPECT_EQ(received.body, request.body);
}

// The charset is read quoted, in any case, and before further parameters. ISO-8859-1 maps one byte
// to one character. With no charset, the lone byte 0x80 must still decode to €, as the last case
// expects.
TEST_F(HttpClientTest, ReplyTextFollowsItsCharset) {
    struct Case {
        QByteArray contentType;
        QByteArray body;
        QString text;
    };
    const Case cases[] = {
        {"text/plain; charset=UTF-8", "\xc3\xa9t\xc3\xa9", u"été"_qs},
        {"text/html; charset=\"utf-8\"", "\xe2\x82\xac", u"€"_qs},
        {"text/html; charset=utf-8; format=flowed", "\xc3\xa9", u"é"_qs},
        {"text/plain; charset=ISO-8859-1", "\xe9t\xe9", u"été"_qs},
        {"text/plain", "\x80 OK", u"€ OK"_qs},
    };
    // The same client is reused and replyAlways is set again for each case, so every send gets
    // that case's reply.
    for (const Case& c : cases) {
        server.replyAlways({"HTTP/1.1 200 OK", c.contentType, c.body});
        EXPECT_EQ(client.send(get("/")).text(), c.text) << c.contentType.constData();
    }
}

// Every failure says what happened and names the method and the address
// without its query.
TEST_F(HttpClientTest, FailuresRaiseErrorsWithoutTheQuery) {
    struct Case {
        const char* what;
        std::function<QByteArray()> prepare;
        const char* reason;
    };
    // The server's address, once it answers every request with the status.
    const auto answering = [&](const QByteArray& statusLine) {
        return [&, statusLine] {
            server.replyAlways({statusLine, "text/plain", "no"});
            return server.address();
        };
    };
    // A 302 is not followed and is told as a refusal. The 5xx statuses are told as an outage.
    const Case cases[] = {
        {"error status", answering("HTTP/1.1 401 Unauthorized"),
         "le serveur a refusé la requête, statut HTTP 401 (GET %1/x.php ; HTTP/1.1 401 "
         "Unauthorized)"},
        {"not found", answering("HTTP/1.1 404 Not Found"),
         "le serveur a refusé la requête, statut HTTP 404 (GET %1/x.php ; HTTP/1.1 404 Not "
         "Found)"},
        {"server error", answering("HTTP/1.1 500 Internal Server Error"),
         "le serveur est indisponible pour le moment (statut HTTP 500) (GET %1/x.php ; HTTP/1.1 "
         "500 Internal Server Error)"},
        {"unavailable for now", answering("HTTP/1.1 503 Service Unavailable"),
         "le serveur est indisponible pour le moment (statut HTTP 503) (GET %1/x.php ; HTTP/1.1 "
         "503 Service Unavailable)"},
        {"redirection not followed", answering("HTTP/1.1 302 Found"),
         "le serveur a refusé la requête, statut HTTP 302 (GET %1/x.php ; HTTP/1.1 302 Found)"},
        {"refused connection", [] { return LocalHttpServer::refusingAddress(); },
         "pas de connexion au serveur (GET %1/x.php)"},
    };
    for (const Case& c : cases) {
        const QByteArray address = c.prepare();
        HttpRequest request;
        // The query carries a signature, but the expected texts hold only the address and /x.php.
        // Exact equality therefore proves the query was left out.
        request.url = address + "/x.php?sig=0123456789abcdef";
        try {
            client.send(request);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const HttpError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QString::fromUtf8(c.reason).arg(QString::fromLatin1(address)))
                << c.what;
        }
    }
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsAtTheOverallTimeOut) {
    server.neverAnswer();
    // An overall bound of 300 ms against a server that never answers. The text says "300 ms", and
    // noAnswer() must build the same text from the request alone.
    const HttpClient impatient({3000, 300});
    try {
        impatient.send(get("/slow"));
        FAIL() << "no error";
    } catch (const HttpError& error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("le serveur ne répond pas (GET ") +
                      QString::fromLatin1(server.address()) +
                      QStringLiteral("/slow ; échange non terminé en 300 ms)"));
        EXPECT_EQ(QString::fromUtf8(error.what()), impatient.noAnswer(get("/slow")));
    }
    // Exactly one request arrived, so the client did not retry after its time-out.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
