// The French texts of failed libcurl exchanges, by code.

#include "platform/exchange/curl_failure.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Every expected text below ends with this method and address in parentheses.
const QString kAddress = QStringLiteral("GET http://127.0.0.1:8080/x.php");

// The connection and the whole exchange are bounded at 3000 ms and 15000 ms, which the expected
// texts show as "3 s" and "15 s". connected and deadlinePassed default to a connected exchange
// within its deadline.
CurlFailure ended(CURLcode code, const char* words, bool connected = true,
                  bool deadlinePassed = false) {
    return {code, kAddress, QString::fromUtf8(words), connected, deadlinePassed, 3000ms, 15000ms};
}

// libcurl's words only where they tell more than the French meaning.
TEST(CurlFailure, EachCodeIsToldInFrenchWithTheAddress) {
    // name labels a failing case, and text is the expected French in UTF-8.
    struct Case {
        const char* name;
        CurlFailure failure;
        const char* text;
    };
    // The same code can give different texts. A time-out before connecting reports the 3 s
    // connection bound, one after connecting reports the 15 s bound, and a passed deadline turns a
    // cut connection into no answer. When libcurl gave no words, libcurl's generic description of
    // the code is shown instead.
    const Case cases[] = {
        {"refused connection",
         ended(CURLE_COULDNT_CONNECT, "Failed to connect to 127.0.0.1 port 8080", false),
         "pas de connexion au serveur (GET http://127.0.0.1:8080/x.php)"},
        {"connection not made in time",
         ended(CURLE_OPERATION_TIMEDOUT, "Failed to connect to 127.0.0.1 port 8080 after 3002 ms",
               false),
         "pas de connexion au serveur (GET http://127.0.0.1:8080/x.php ; aucune connexion en 3 s)"},
        {"libcurl's time-out",
         ended(CURLE_OPERATION_TIMEDOUT, "Operation timed out after 15001 milliseconds with 0 "
                                         "bytes received"),
         "le serveur ne répond pas (GET http://127.0.0.1:8080/x.php ; échange non terminé en "
         "15 s)"},
        {"our deadline, libcurl saw a cut connection",
         ended(CURLE_RECV_ERROR, "Recv failure: Connection reset by peer", true, true),
         "le serveur ne répond pas (GET http://127.0.0.1:8080/x.php ; échange non terminé en "
         "15 s)"},
        {"name not found", ended(CURLE_COULDNT_RESOLVE_HOST, "Could not resolve host: x.invalid"),
         "nom du serveur introuvable (GET http://127.0.0.1:8080/x.php)"},
        {"encrypted connection refused", ended(CURLE_SSL_CONNECT_ERROR, "wrong version number"),
         "le serveur a refusé la connexion chiffrée (GET http://127.0.0.1:8080/x.php ; wrong "
         "version number)"},
        {"STARTTLS refused", ended(CURLE_USE_SSL_FAILED, ""),
         "le serveur a refusé la connexion chiffrée (GET http://127.0.0.1:8080/x.php ; Requested "
         "SSL level failed)"},
        {"certificate not trusted",
         ended(CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate"),
         "le certificat du serveur n'est pas reconnu comme fiable (GET "
         "http://127.0.0.1:8080/x.php ; SSL certificate problem: self-signed certificate)"},
        {"reply too long", ended(CURLE_FILESIZE_EXCEEDED, "Maximum file size exceeded"),
         "réponse du serveur trop longue (GET http://127.0.0.1:8080/x.php)"},
        {"connection cut", ended(CURLE_RECV_ERROR, "Recv failure: Connection reset by peer"),
         "connexion coupée (GET http://127.0.0.1:8080/x.php)"},
        {"nothing received", ended(CURLE_GOT_NOTHING, "Empty reply from server"),
         "connexion coupée (GET http://127.0.0.1:8080/x.php)"},
        {"garbage", ended(CURLE_WEIRD_SERVER_REPLY, "Got unexpected reply"),
         "réponse du serveur incompréhensible (GET http://127.0.0.1:8080/x.php ; Got unexpected "
         "reply)"},
        {"another code, no words", ended(CURLE_BAD_CONTENT_ENCODING, ""),
         "échec de l'échange avec le serveur (GET http://127.0.0.1:8080/x.php ; Unrecognized or "
         "bad HTTP Content or Transfer-Encoding)"},
    };
    // EXPECT rather than ASSERT, so every mismatching case is reported by its name.
    for (const Case& c : cases)
        EXPECT_EQ(curl_failure::text(c.failure), QString::fromUtf8(c.text)) << c.name;
}

// A status from 500 to 599 is told as an outage. An empty status line is told as "aucune ligne
// d'état".
TEST(CurlFailure, RepliesAndBoundsOfOurOwn) {
    EXPECT_EQ(
        curl_failure::unsuccessfulReply(kAddress, 401, QStringLiteral("HTTP/1.1 401 Unauthorized")),
        QStringLiteral("le serveur a refusé la requête, statut HTTP 401 (GET "
                       "http://127.0.0.1:8080/x.php ; HTTP/1.1 401 Unauthorized)"));
    // A server error is an outage, not a refusal.
    EXPECT_EQ(curl_failure::unsuccessfulReply(kAddress, 599, {}),
              QStringLiteral("le serveur est indisponible pour le moment (statut HTTP 599) (GET "
                             "http://127.0.0.1:8080/x.php ; aucune ligne d'état)"));
    // 600 is just past that range and is told as a refusal.
    EXPECT_EQ(curl_failure::unsuccessfulReply(kAddress, 600, {}),
              QStringLiteral("le serveur a refusé la requête, statut HTTP 600 (GET "
                             "http://127.0.0.1:8080/x.php ; aucune ligne d'état)"));
    // A status of 0 is also told as a refusal.
    EXPECT_EQ(curl_failure::unsuccessfulReply(kAddress, 0, {}),
              QStringLiteral("le serveur a refusé la requête, statut HTTP 0 (GET "
                             "http://127.0.0.1:8080/x.php ; aucune ligne d'état)"));
    // The bound is given in bytes.
    EXPECT_EQ(curl_failure::replyTooLong(kAddress, 65536),
              QStringLiteral("réponse du serveur trop longue (GET http://127.0.0.1:8080/x.php ; "
                             "plus de 65536 octets)"));
    // 1500 ms is not a whole number of seconds, so it stays in ms, while 3000 ms and 15000 ms
    // above show as 3 s and 15 s.
    EXPECT_EQ(curl_failure::noAnswer(kAddress, 1500ms),
              QStringLiteral("le serveur ne répond pas (GET http://127.0.0.1:8080/x.php ; échange "
                             "non terminé en 1500 ms)"));
}

} // namespace
