/*
 * Composes French failure texts in one pattern: "meaning (address)" or "meaning (address ;
 * details)". text() checks for a time-out first, worded as no answer once a connection was made
 * and as no connection otherwise. It then looks up a known meaning for the code, adding libcurl's
 * words as details unless the meaning says everything itself. The other functions build the same
 * pattern for failures found outside libcurl.
 */
#include "platform/exchange/curl_failure.h"

namespace {

// For example ("connexion coupée", "h") gives "connexion coupée (h)".
QString withDetails(const QString& meaning, const QString& address, const QString& details) {
    if (details.isEmpty())
        return QStringLiteral("%1 (%2)").arg(meaning, address);
    return QStringLiteral("%1 (%2 ; %3)").arg(meaning, address, details);
}

// Whole seconds as seconds, other bounds in milliseconds.
QString duration(std::chrono::milliseconds bound) {
    // 2000 ms gives "2 s", 1500 ms gives "1500 ms", and 0 gives "0 s".
    if (bound.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(bound.count() / 1000);
    return QStringLiteral("%1 ms").arg(bound.count());
}

// A text already stored in the failure wins over libcurl's generic text for the code.
QString libraryWords(const CurlFailure& failure) {
    return failure.libraryWords.isEmpty() ? QString::fromUtf8(curl_easy_strerror(failure.code))
                                          : failure.libraryWords;
}

struct Meaning {
    QString text;
    // libcurl's words would only say it again in English.
    bool whole = false;
};

// The meaning of a code that is not a time-out; an empty text when none is
// known. A certificate's or a TLS reason, or what a server replied, stays
// with libcurl's words.
Meaning meaning(CURLcode code) {
    // Entries without whole keep libcurl's words as details: TLS and certificate reasons and odd
    // replies.
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return {QStringLiteral("pas de connexion au serveur"), true};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {QStringLiteral("nom du serveur introuvable"), true};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CIPHER:
        return {QStringLiteral("le serveur a refusé la connexion chiffrée")};
    case CURLE_PEER_FAILED_VERIFICATION:
        return {QStringLiteral("le certificat du serveur n'est pas reconnu comme fiable")};
    case CURLE_FILESIZE_EXCEEDED:
        return {QStringLiteral("réponse du serveur trop longue"), true};
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return {QStringLiteral("connexion coupée"), true};
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {QStringLiteral("réponse du serveur incompréhensible")};
    default:
        return {};
    }
}

} // namespace

namespace curl_failure {

// A failed query or a connect time of 0 counts as never connected.
bool connected(CURL* handle) {
    curl_off_t connectTime = 0;
    return curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
           connectTime > 0;
}

QString text(const CurlFailure& failure) {
    // A passed deadline of our own is reported the same way as libcurl's own time-out.
    if (failure.deadlinePassed || failure.code == CURLE_OPERATION_TIMEDOUT)
        return failure.connected ? noAnswer(failure.address, failure.exchangeBound)
                                 : noConnection(failure.address, failure.connectBound);
    const Meaning known = meaning(failure.code);
    if (known.whole)
        return withDetails(known.text, failure.address, {});
    // An unknown code gets the generic meaning, then goes through the two-argument overload for
    // libcurl's words.
    return text(known.text.isEmpty() ? QStringLiteral("échec de l'échange avec le serveur")
                                     : known.text,
                failure);
}

QString text(const QString& meaning, const CurlFailure& failure) {
    return withDetails(meaning, failure.address, libraryWords(failure));
}

QString noAnswer(const QString& address, std::chrono::milliseconds bound) {
    return withDetails(QStringLiteral("le serveur ne répond pas"), address,
                       QStringLiteral("échange non terminé en ") + duration(bound));
}

QString noConnection(const QString& address, std::chrono::milliseconds bound) {
    return withDetails(QStringLiteral("pas de connexion au serveur"), address,
                       QStringLiteral("aucune connexion en ") + duration(bound));
}

QString replyTooLong(const QString& address, qsizetype boundBytes) {
    return withDetails(QStringLiteral("réponse du serveur trop longue"), address,
                       QStringLiteral("plus de %1 octets").arg(boundBytes));
}

// 503 gives "le serveur est indisponible pour le moment (statut HTTP 503)", while 404 counts as a
// refusal; an empty statusLine becomes "aucune ligne d'état".
QString unsuccessfulReply(const QString& address, int status, const QString& statusLine) {
    const QString meaning =
        status >= 500 && status <= 599
            ? QStringLiteral("le serveur est indisponible pour le moment (statut HTTP %1)")
            : QStringLiteral("le serveur a refusé la requête, statut HTTP %1");
    return withDetails(meaning.arg(status), address,
                       statusLine.isEmpty() ? QStringLiteral("aucune ligne d'état") : statusLine);
}

} // namespace curl_failure
