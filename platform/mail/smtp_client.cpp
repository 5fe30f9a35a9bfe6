#include "platform/mail/smtp_client.h"

#include <QSysInfo>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// libcurl's own details when it gave some, else the text of the code.
QString failure(CURLcode code, const char* details) {
    return QStringLiteral("Envoi du mail impossible : %1")
        .arg(QString::fromUtf8(details && *details ? details : curl_easy_strerror(code)));
}

void initialiseCurl() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw MailError(failure(CURLE_FAILED_INIT, nullptr));
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// The easy handle stays in the multi handle while it runs.
class Attached {
public:
    Attached(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
        curl_multi_add_handle(multi_, easy_);
    }
    ~Attached() { curl_multi_remove_handle(multi_, easy_); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    CURLM* multi_;
    CURL* easy_;
};

struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const qsizetype length = std::min(qsizetype(size * count), upload->bytes.size() - upload->sent);
    std::copy_n(upload->bytes.constData() + upload->sent, length, buffer);
    upload->sent += length;
    return size_t(length);
}

// The host goes into its own part of the URL, so that no text of it can
// change the scheme, the port or the path; the path is the name given in
// EHLO.
Url serverUrl(const SmtpServer& server) {
    Url url(curl_url());
    const bool implicitTls = server.security == SmtpServer::Security::ImplicitTls;
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    const QByteArray path = "/" + QSysInfo::machineHostName().toUtf8();
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, implicitTls ? "smtps" : "smtp", 0) ||
        curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) ||
        curl_url_set(url.get(), CURLUPART_PORT, port.constData(), 0) ||
        curl_url_set(url.get(), CURLUPART_PATH, path.constData(), CURLU_URLENCODE))
        throw MailError(QStringLiteral("Serveur SMTP invalide : \"%1\"").arg(server.host));
    return url;
}

List recipientList(const QStringList& to) {
    List list;
    for (const QString& address : to) {
        curl_slist* longer =
            curl_slist_append(list.get(), ("<" + address.toLatin1() + ">").constData());
        if (!longer)
            throw MailError(failure(CURLE_OUT_OF_MEMORY, nullptr));
        list.release();
        list.reset(longer);
    }
    return list;
}

bool connected(CURL* easy) {
    curl_off_t connectTime = 0;
    return curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK &&
           connectTime > 0;
}

// Runs the transfer; nothing when the name look-up and the connection took
// longer than connectTimeout. The rest is bounded by libcurl's time-out of
// the whole exchange.
std::optional<CURLcode> run(CURLM* multi, CURL* easy, std::chrono::milliseconds connectTimeout) {
    constexpr int kPollMs = 10;
    const auto start = std::chrono::steady_clock::now();
    bool waitingForConnection = true;
    int running = 1;
    while (running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            return CURLE_FAILED_INIT;
        if (!running)
            break;
        if (waitingForConnection && connected(easy))
            waitingForConnection = false;
        if (waitingForConnection && std::chrono::steady_clock::now() - start > connectTimeout)
            return std::nullopt;
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            return message->data.result;
    }
    return CURLE_FAILED_INIT;
}

} // namespace

void sendMail(const SmtpServer& server, const MailMessage& message) {
    mail_message::checkAddress(message.from);
    if (message.to.isEmpty())
        throw MailError(QStringLiteral("Envoi du mail impossible : aucun destinataire"));
    for (const QString& address : message.to)
        mail_message::checkAddress(address);
    initialiseCurl();

    Url url = serverUrl(server);
    List recipients = recipientList(message.to);
    Upload upload{mail_message::internetForm(message, mail_message::newMessageId(message.from))};
    const QByteArray from = "<" + message.from.toLatin1() + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray trusted = server.trustedCertificates.toLocal8Bit();
    char details[CURL_ERROR_SIZE] = {};

    Easy easy(curl_easy_init());
    Multi multi(curl_multi_init());
    if (!easy || !multi)
        throw MailError(failure(CURLE_FAILED_INIT, nullptr));
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, url.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_USE_SSL,
                     server.security == SmtpServer::Security::ImplicitTls ? long(CURLUSESSL_ALL)
                                                                          : long(CURLUSESSL_TRY));
    if (!trusted.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, trusted.constData());
    // libcurl logs in only when the server offers authentication.
    if (!password.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(e, CURLOPT_READDATA, &upload);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A name look-up given up at a time-out finishes on its own thread
    // instead of being waited for.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(server.exchangeTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(server.exchangeTimeout.count()));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, details);

    std::optional<CURLcode> result;
    {
        Attached attached(multi.get(), e);
        result = run(multi.get(), e, server.connectTimeout);
    }
    if (!result)
        throw MailError(
            QStringLiteral("Envoi du mail impossible : pas de connexion à %1 port %2 en %3 ms")
                .arg(server.host)
                .arg(server.port)
                .arg(server.connectTimeout.count()));
    if (*result != CURLE_OK)
        throw MailError(failure(*result, details));
}
