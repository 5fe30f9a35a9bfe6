#include "platform/http/http_client.h"

#include "platform/base/cp1252.h"
#include "platform/exchange/connection_deadline.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

class HeaderList {
public:
    HeaderList() = default;
    HeaderList(const HeaderList&) = delete;
    HeaderList& operator=(const HeaderList&) = delete;
    ~HeaderList() { curl_slist_free_all(list_); }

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
    if (line.startsWith("HTTP/"))
        *static_cast<QByteArray*>(statusLine) = line;
    return size * count;
}

bool namesHeader(const QByteArray& line, const char* name) {
    const qsizetype colon = line.indexOf(':');
    return colon > 0 && line.first(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The address as errors show it: without its query, which may carry a
// signature.
QString shownAddress(const QByteArray& url) {
    const qsizetype query = url.indexOf('?');
    return QString::fromUtf8(query < 0 ? url : url.first(query));
}

} // namespace

QString HttpReply::text() const {
    const QByteArray type = contentType.toLower();
    const qsizetype charset = type.indexOf("charset=");
    if (charset >= 0) {
        const QByteArray name = type.mid(charset + 8).split(';').first().replace('"', "").trimmed();
        if (name == "utf-8" || name == "utf8")
            return QString::fromUtf8(body);
    }
    return cp1252::decode(body);
}

HttpClient::HttpClient(HttpTimeouts timeouts) : timeouts_(timeouts) {}

HttpReply HttpClient::send(const HttpRequest& request) const {
    if (!initialiseCurl())
        throw HttpError("HTTP: the network library cannot be initialised");
    const bool post = request.method == HttpRequest::Method::Post;
    const QString what = QString::fromLatin1(post ? "POST " : "GET ") + shownAddress(request.url);

    // Declared first, so that it outlives the handle's connection.
    ConnectionDeadline deadline{std::chrono::milliseconds(timeouts_.totalMs)};
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw HttpError((what + QStringLiteral(": the request cannot be prepared")).toStdString());
    CURL* c = curl.get();

    HeaderList headers;
    bool ownAccept = false;
    for (const QByteArray& line : request.headers) {
        ownAccept = ownAccept || namesHeader(line, "Accept");
        headers.add(line);
    }
    if (!ownAccept)
        headers.add(QByteArray("Accept: ") + kAccept);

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
    const bool endedByBound = result == CURLE_WRITE_ERROR && body.full;
    if (result != CURLE_OK && !endedByBound) {
        // Past the deadline, whatever libcurl saw of the closed connection.
        const CURLcode shown = deadline.passed() ? CURLE_OPERATION_TIMEDOUT : result;
        QString reason = QString::fromUtf8(curl_easy_strerror(shown));
        if (deadline.passed())
            reason += QStringLiteral(": not ended within %1 ms").arg(timeouts_.totalMs);
        else if (errorText[0] != '\0')
            reason += QStringLiteral(": ") + QString::fromUtf8(errorText);
        throw HttpError((what + QStringLiteral(": ") + reason).toStdString());
    }

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.status = int(status);
    if (status < 200 || status > 299) {
        const QString shown = statusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(status)
                                                   : QString::fromLatin1(statusLine);
        throw HttpError((what + QStringLiteral(": ") + shown).toStdString());
    }
    const char* contentType = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        reply.contentType = contentType;
    return reply;
}
