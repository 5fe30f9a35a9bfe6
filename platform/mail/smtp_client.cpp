#include "platform/mail/smtp_client.h"

#include "platform/exchange/connection_deadline.h"
#include "platform/exchange/curl_failure.h"
#include "platform/mail/smtp_replies.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace {

QString failure(const QString& why) {
    return QStringLiteral("Envoi du mail impossible : ") + why;
}

QString notPrepared() {
    return failure(QStringLiteral("la bibliothèque réseau ne peut pas être préparée"));
}

QString shownServer(const SmtpServer& server) {
    return QStringLiteral("%1 port %2").arg(server.host).arg(server.port);
}

// What a refusal of the server means for the user; empty when it is not a
// refused login.
QString loginMeaning(CURLcode code, const SmtpReplies& replies) {
    const QString refused = QStringLiteral("le serveur a refusé l'identification (vérifiez "
                                           "l'adresse de l'expéditeur et le mot de passe)");
    if (code == CURLE_LOGIN_DENIED)
        return refused;
    switch (replies.refusalCode()) {
    case 530:
        return QStringLiteral("le serveur demande une identification (indiquez le mot de passe "
                              "de l'expéditeur)");
    case 535:
        return refused;
    default:
        return {};
    }
}

// A server's reply with the password blanked out in the forms it may echo:
// as it stands, and inside the base64 arguments of a login (the password
// alone, or with the user name), wherever the run of base64 characters
// holding them starts.
QString withoutPassword(QString text, const QString& password) {
    if (password.isEmpty())
        return text;
    const QString blank = QStringLiteral("****");
    text.replace(password, blank);
    const QByteArray secret = password.toUtf8();
    static const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/]{4,}=*"));
    QList<QRegularExpressionMatch> echoes;
    for (const QRegularExpressionMatch& run : base64Run.globalMatch(text)) {
        for (qsizetype start = 0; start < 4; ++start) {
            if (QByteArray::fromBase64(run.captured().mid(start).toLatin1()).contains(secret)) {
                echoes.prepend(run);
                break;
            }
        }
    }
    for (const QRegularExpressionMatch& echo : echoes)
        text.replace(echo.capturedStart(), echo.capturedLength(), blank);
    return text;
}

// The error of a failed exchange: what it means, the server and libcurl's
// details, then the server's last refusal, the password blanked out of it.
// `received`: the bytes of the server's replies, those that libcurl stopped
// at its own bound included.
QString exchangeFailure(const CurlFailure& ended, const SmtpReplies& replies, qsizetype received,
                        const QString& password) {
    if (replies.passwordWithheld())
        return failure(QStringLiteral("le mot de passe n'a pas été envoyé, car le serveur ne "
                                      "propose pas de connexion chiffrée (STARTTLS) ; aucun mail "
                                      "n'est parti"));
    const bool hang = ended.deadlinePassed || ended.code == CURLE_OPERATION_TIMEDOUT;
    if (!hang && received > SmtpReplies::kMaxBytes)
        return failure(curl_failure::replyTooLong(ended.address, SmtpReplies::kMaxBytes));
    const QString login = hang ? QString() : loginMeaning(ended.code, replies);
    QString message;
    if (!login.isEmpty())
        message = failure(curl_failure::text(login, ended));
    else if (!hang && replies.refusalCode() != 0)
        message = failure(curl_failure::text(QStringLiteral("le serveur a refusé le mail"), ended));
    else
        message = failure(curl_failure::text(ended));
    const QString reply = withoutPassword(replies.refusal(), password);
    if (!reply.isEmpty())
        message += QStringLiteral("\nRéponse du serveur : ") + reply;
    return message;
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

// What libcurl's reading of the message and of the replies reach. Once the
// message's end has been handed over, the deadline is held back until the
// server answers it, or for the data end's wait: a mail that the server took
// is not taken for a failed one because the server was slow to say so.
struct Sending {
    QByteArray message;
    qsizetype sent = 0;
    SmtpReplies replies;
    ConnectionDeadline& deadline;
    std::chrono::milliseconds dataEndWait;
    // The replies read when the message's end was handed over; none before.
    std::optional<int> repliesAtEnd;
    // The server answered the message's end: a deadline passed since then
    // cut the goodbye only.
    bool endAnswered = false;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* sending = static_cast<Sending*>(user);
    const qsizetype length =
        std::min(qsizetype(size * count), sending->message.size() - sending->sent);
    std::copy_n(sending->message.constData() + sending->sent, length, buffer);
    sending->sent += length;
    // The end: libcurl sends the data's end next.
    if (length == 0 && !sending->repliesAtEnd) {
        sending->repliesAtEnd = sending->replies.count();
        sending->deadline.extendUntil(std::chrono::steady_clock::now() + sending->dataEndWait);
    }
    return size_t(length);
}

size_t readReply(char* data, size_t size, size_t count, void* user) {
    auto* sending = static_cast<Sending*>(user);
    const size_t taken = SmtpReplies::take(data, size, count, &sending->replies);
    // The data's end is answered: the goodbye is bound by the exchange's
    // deadline again.
    if (sending->repliesAtEnd && sending->replies.count() > *sending->repliesAtEnd &&
        !sending->endAnswered) {
        sending->endAnswered = true;
        sending->deadline.endExtension();
    }
    return taken;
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
            throw std::bad_alloc();
        list.release();
        list.reset(longer);
    }
    return list;
}

qsizetype replyBytes(CURL* easy) {
    long bytes = 0;
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &bytes);
    return qsizetype(bytes);
}

// Runs the transfer; nothing when the name look-up and the connection took
// longer than connectTimeout. The rest is bounded by libcurl's time-out of
// the whole exchange and by the handle's own deadline.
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
        if (waitingForConnection && curl_failure::connected(easy))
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
        throw MailError(failure(QStringLiteral("aucun destinataire")));
    for (const QString& address : message.to)
        mail_message::checkAddress(address);
    if (!initialiseCurl())
        throw MailError(notPrepared());

    Url url = serverUrl(server);
    List recipients = recipientList(message.to);
    const QByteArray from = "<" + message.from.toLatin1() + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray trusted = server.trustedCertificates.toLocal8Bit();
    const bool implicitTls = server.security == SmtpServer::Security::ImplicitTls;
    char text[CURL_ERROR_SIZE] = {};

    // Declared first, so that it outlives the handles' connections.
    ConnectionDeadline deadline(server.exchangeTimeout);
    Sending sending{mail_message::internetForm(message, mail_message::newMessageId(message.from)),
                    0,
                    SmtpReplies(!password.isEmpty() && !implicitTls),
                    deadline,
                    server.dataEndTimeout,
                    {}};
    Easy easy(curl_easy_init());
    Multi multi(curl_multi_init());
    if (!easy || !multi)
        throw MailError(notPrepared());
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_CURLU, url.get());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(e, CURLOPT_USE_SSL, implicitTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    if (!trusted.isEmpty())
        curl_easy_setopt(e, CURLOPT_CAINFO, trusted.constData());
    // libcurl logs in only when the server offers authentication; the
    // replies stop the exchange before a login that would go in clear.
    if (!password.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(e, CURLOPT_READDATA, &sending);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A name look-up given up at a time-out finishes on its own thread
    // instead of being waited for.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    // libcurl's own time-outs are longer than any the deadline gives the
    // exchange, data end's wait included: the deadline ends it.
    const std::chrono::milliseconds longest = sendingBound(server);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(server.exchangeTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(longest.count()) + 1000);
    // The goodbye is part of the exchange: the connection closes when the
    // mail is handed over, not later in a cache.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::chrono::ceil<std::chrono::seconds>(longest).count() + 1));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, readReply);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &sending);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, text);

    deadline.attach(e);

    std::optional<CURLcode> result;
    {
        Attached attached(multi.get(), e);
        result = run(multi.get(), e, server.connectTimeout);
    }
    if (!result)
        throw MailError(
            failure(curl_failure::noConnection(shownServer(server), server.connectTimeout)));
    // The bound that ran out, when one did: the data end's wait once the
    // message's end was handed over.
    const std::chrono::milliseconds bound =
        sending.repliesAtEnd ? server.dataEndTimeout : server.exchangeTimeout;
    if (*result != CURLE_OK)
        throw MailError(exchangeFailure(
            {*result, shownServer(server), QString::fromUtf8(text), curl_failure::connected(e),
             deadline.passed() && !sending.endAnswered, server.connectTimeout, bound},
            sending.replies, replyBytes(e), server.password));
}

std::chrono::milliseconds sendingBound(const SmtpServer& server) {
    return server.exchangeTimeout + server.dataEndTimeout;
}

QString noAnswer(const SmtpServer& server) {
    return failure(curl_failure::noAnswer(shownServer(server), sendingBound(server)));
}
