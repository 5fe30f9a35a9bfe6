/*
 * Sends one blocking HTTP request per call through its own libcurl easy handle; calls share only
 * the const time-outs. send builds the header list, sets the options, attaches a
 * ConnectionDeadline and performs. Body bytes go through appendBody into the reply, and header
 * lines go through keepStatusLine. Any libcurl failure other than the stop at the body bound, and
 * any status outside 200-299, becomes an HttpError named by shownRequest, so a query never shows.
 */
#include "platform/http/http_client.h"

#include "platform/base/cp1252.h"
#include "platform/exchange/connection_deadline.h"
#include "platform/exchange/curl_failure.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

namespace {

// Frees the easy handle on every way out of send, throws included.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

class HeaderList {
public:
    HeaderList() = default;
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    ~HeaderList() { curl_slist_free_all(list_); }

    // list_ is replaced only on success, so after a throw the destructor still frees the list
    // built so far.
    void add(const QByteArray& line) {
        curl_slist* list = curl_slist_append(list_, line.constData());
        if (!list)
            throw std::bad_alloc();
        list_ = list;
    }
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

// The reply's body up to its bound; once it is full, the transfer stops and
// the rest is left unread.
struct BoundedBody {
    QByteArray& bytes;
    bool full = false;
};

// Returning fewer bytes than given makes libcurl stop with CURLE_WRITE_ERROR, which send takes as
// the bound reached when full is set. Example: with 65000 bytes held, room is 536, and a chunk of
// 1000 appends 536 and returns 0. A chunk of exactly 536 is taken whole, and the stop comes with
// the next chunk, if any.
size_t appendBody(char* data, size_t size, size_t count, void* body) {
    auto* bounded = static_cast<BoundedBody*>(body);
    const qsizetype room = HttpClient::kMaxReplyBytes - bounded->bytes.size();
    const qsizetype length = qsizetype(size * count);
    bounded->bytes.append(data, std::min(room, length));
    if (length < room)
        return size * count;
    bounded->full = true;
    return length == room ? size * count : 0;
}

// Keeps the last status line, the one of the final reply.
size_t keepStatusLine(char* data, size_t size, size_t count, void* statusLine) {
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // trimmed drops the CR LF, so the kept line can go straight into an error text.
    if (line.startsWith("HTTP/"))
        *static_cast<QByteArray*>(statusLine) = line;
    return size * count;
}

bool namesHeader(const QByteArray& line, const char* name) {
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The request as errors show it: its method and its address without the
// query, which may carry a signature.
QString shownRequest(const HttpRequest& request) {
    const qsizetype query = request.url.indexOf('?');
    const QByteArray address = query < 0 ? request.url : request.url.first(query);
    return QString::fromLatin1(request.method == HttpRequest::Method::Post ? "POST " : "GET ") +
           QString::fromUtf8(address);
}

HttpError failure(const QString& why) {
    return HttpError(why.toStdString());
}

} // namespace

QString HttpReply::text() const {
    const QByteArray type = contentType.toLower();
    const qsizetype charset = type.indexOf("charset=");
    if (charset >= 0) {
        // 8 is the length of "charset="; the name ends at a semicolon and loses its quotes, so
        // 'text/html; Charset="UTF-8"' gives utf-8. Any other charset, or none, falls back to
        // CP1252.
        const QByteArray name = type.mid(charset + 8).split(';').first().replace('"', "").trimmed();
        if (name == "utf-8" || name == "utf8")
            return QString::fromUtf8(body);
    }
    return cp1252::decode(body);
}

HttpClient::HttpClient(HttpTimeouts timeouts) : timeouts_(timeouts) {}

HttpReply HttpClient::send(const HttpRequest& request) const {
    if (!initialiseCurl())
        throw failure(QStringLiteral("la bibliothèque réseau ne peut pas être préparée"));
    const bool post = request.method == HttpRequest::Method::Post;
    const QString what = shownRequest(request);

    // Declared first, so that it outlives the handle's connection.
    ConnectionDeadline deadline{std::chrono::milliseconds(timeouts_.totalMs)};
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw failure(QStringLiteral("la requête ne peut pas être préparée (%1)").arg(what));
    CURL* c = curl.get();

    HeaderList headers;
    // Lines keep the request's order, and an Accept line of the request, whatever its case, keeps
    // the default one out.
    bool ownAccept = false;
    for (const QByteArray& line : request.headers) {
        ownAccept = ownAccept || namesHeader(line, "Accept");
        headers.add(line);
    }
    if (!ownAccept)
        headers.add(QByteArray("Accept: ") + kAccept);

    // libcurl writes into these until perform returns; the zeroed error buffer reads as no text
    // when libcurl leaves it unused.
    HttpReply reply;
    BoundedBody body{reply.body};
    QByteArray statusLine;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A name look-up given up at a time-out finishes on its own thread
    // instead of being waited for.
    curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts_.connectMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeouts_.totalMs));
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION,
                     request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // Giving the size means the body is not measured as a C string, so it may hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, keepStatusLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &statusLine);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    deadline.attach(c);

    const CURLcode result = curl_easy_perform(c);
    // A write error with full set is appendBody's own stop, so the reply counts with its body cut
    // at the bound.
    const bool endedByBound = result == CURLE_WRITE_ERROR && body.full;
    if (result != CURLE_OK && !endedByBound)
        throw failure(curl_failure::text({result, what, QString::fromUtf8(errorText),
                                          curl_failure::connected(c), deadline.passed(),
                                          std::chrono::milliseconds(timeouts_.connectMs),
                                          std::chrono::milliseconds(timeouts_.totalMs)}));

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    // Status 0 and any 3xx throw like a refusal, since redirections are not followed.
    if (status < 200 || status > 299)
        throw failure(
            curl_failure::unsuccessfulReply(what, int(status), QString::fromLatin1(statusLine)));
    const char* contentType = nullptr;
    // Without a Content-Type, contentType stays empty and text() decodes CP1252.
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        reply.contentType = contentType;
    return reply;
}

QString HttpClient::noAnswer(const HttpRequest& request) const {
    return curl_failure::noAnswer(shownRequest(request),
                                  std::chrono::milliseconds(timeouts_.totalMs));
}
