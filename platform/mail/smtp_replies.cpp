/*
 * Follows the server's replies line by line as libcurl hands them to take. Lines are joined into
 * the reply being read; a reply's last line keeps it as the refusal when its code starts with 4 or
 * 5 and, with a password to protect, moves the step on. A false answer makes take return 0, which
 * stops the exchange.
 */
#include "platform/mail/smtp_replies.h"

namespace {

// "250-AUTH PLAIN" and "250 AUTH=LOGIN" both offer authentication.
bool offers(const QByteArray& line, const char* keyword) {
    // mid(4) skips the code and its separator: "250 AUTH=LOGIN" gives "AUTH=LOGIN", which matches
    // AUTH, while "AUTHX" does not.
    const QByteArray capability = line.mid(4).toUpper();
    const QByteArray name(keyword);
    return capability.startsWith(name) &&
           (capability.size() == name.size() || capability[name.size()] == ' ' ||
            capability[name.size()] == '=');
}

} // namespace

size_t SmtpReplies::take(char* data, size_t size, size_t count, void* self) {
    auto* replies = static_cast<SmtpReplies*>(self);
    const size_t length = size * count;
    // Counted before the line is read, so the line that passes kMaxBytes is not taken.
    replies->received_ += qsizetype(length);
    const bool goOn = replies->received_ <= kMaxBytes &&
                      replies->line(QByteArray(data, qsizetype(length)).trimmed());
    return goOn ? length : 0;
}

int SmtpReplies::refusalCode() const {
    return refusal_.left(3).toInt();
}

bool SmtpReplies::line(const QByteArray& text) {
    if (text.size() < 3)
        return true;
    if (!current_.isEmpty())
        current_ += ' ';
    current_ += text;
    if (protect_ && step_ == Step::Capabilities) {
        offersStartTls_ = offersStartTls_ || offers(text, "STARTTLS");
        offersAuth_ = offersAuth_ || offers(text, "AUTH");
    }
    // "250-" goes on, "250 " or "250" ends the reply.
    if (text.size() > 3 && text[3] == '-')
        return true;
    if (text.startsWith('4') || text.startsWith('5'))
        refusal_ = current_;
    current_.clear();
    ++count_;
    return reply(text.left(3));
}

bool SmtpReplies::reply(const QByteArray& code) {
    if (!protect_)
        return true;
    switch (step_) {
    case Step::Greeting:
        step_ = Step::Capabilities;
        return true;
    case Step::Capabilities:
        // A refused EHLO is followed by HELO, which offers no login.
        if (!code.startsWith('2') || !offersStartTls_) {
            // Only an accepted EHLO offering AUTH without STARTTLS withholds; a refused EHLO, or
            // one offering neither, lets the exchange go on.
            withheld_ = code.startsWith('2') && offersAuth_;
            step_ = Step::Unwatched;
            return !withheld_;
        }
        step_ = Step::StartTls;
        return true;
    case Step::StartTls:
        // Any answer but 220 means no TLS follows, so the login would go in clear.
        withheld_ = code != "220";
        step_ = Step::Unwatched;
        return !withheld_;
    case Step::Unwatched:
        return true;
    }
    return true;
}
