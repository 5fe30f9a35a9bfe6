// The HTTP client against servers on 127.0.0.1 that never end their reply:
// each exchange ends within its bound, and a reply is read no further than
// its bound, in bounded memory. An exchange not ended by its bound would
// run on forever, or to the end of the look-up that the test holds.

#include "platform/http/http_client.h"
#include "tests/support/machine_load.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/slow_resolver.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kBoundMs = 1500;

HttpRequest get(const ScriptedTcpServer& server) {
    HttpRequest request;
    request.url = server.address() + "/_service/z.php?ADCO=1&api_sig=abc";
    return request;
}

} // namespace

TEST(HttpBounds, ServersThatNeverEndTheirReplyFailWithinTheBound) {
    struct Case {
        const char* name;
        ScriptedTcpServer::Script script;
        const char* expected;
    };
    const Case cases[] = {
        {"never answers", scripted_http::neverAnswers,
         "le serveur ne répond pas (GET %1/_service/z.php ; échange non terminé en 1500 ms)"},
        {"drips a byte a second", scripted_http::drips,
         "le serveur ne répond pas (GET %1/_service/z.php ; échange non terminé en 1500 ms)"},
        {"redirects to itself", scripted_http::redirectsToItself,
         "statut HTTP 302 (GET %1/_service/z.php ; HTTP/1.1 302 Found)"},
    };
    const HttpClient client({3000, kBoundMs});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTcpServer server(c.script);
        QElapsedTimer elapsed;
        elapsed.start();
        try {
            client.send(get(server));
            ADD_FAILURE() << "no error";
        } catch (const HttpError& error) {
            EXPECT_TRUE(
                QString::fromUtf8(error.what())
                    .contains(
                        QString::fromUtf8(c.expected).arg(QString::fromLatin1(server.address()))))
                << error.what();
            EXPECT_FALSE(QByteArray(error.what()).contains("api_sig")) << error.what();
        }
        EXPECT_LT(elapsed.elapsed(), kBoundMs + kLoadAllowance.count());
        EXPECT_EQ(server.connections(), 1); // a redirection is not followed
    }
}

// A name look-up that outlasts the bound is given up with it: the exchange,
// and so the thread that runs it, ends while the look-up still hangs.
TEST(HttpBounds, ASlowNameLookUpEndsWithinTheBound) {
    const HttpClient client({3000, kBoundMs});
    HttpRequest request;
    request.url = QByteArray("http://") + kSlowHost + "/_service/z.php";
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_THROW(client.send(request), HttpError);
    EXPECT_LT(elapsed.elapsed(), kBoundMs + kLoadAllowance.count());
    EXPECT_EQ(slowLookupsBegun(), 1);
    EXPECT_EQ(slowLookupsEnded(), 0);
    endSlowLookups();
}

TEST(HttpBounds, AHundredMegabyteReplyIsReadToItsBoundInBoundedMemory) {
    ScriptedTcpServer server(scripted_http::endless(100));
    const HttpClient client({3000, 15000});
    const qint64 before = residentKiB("VmRSS:");
    resetPeakMemory();
    const HttpReply reply = client.send(get(server));
    const qint64 peak = residentKiB("VmHWM:");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray(HttpClient::kMaxReplyBytes, 'x'));
    if (kResidentMemoryTells) {
        EXPECT_LT(peak - before, 10 * 1024) << "KiB above the level before the exchange";
    }
}
