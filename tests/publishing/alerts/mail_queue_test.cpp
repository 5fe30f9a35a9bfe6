// The program's mails one at a time, in the order asked, on real servers on
// 127.0.0.1: the body starts again as each mail leaves, a failed mail's
// lines come back in front of those added since, and its error arrives once
// its exchange has ended.

#include "publishing/alerts/alert_sending.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

namespace {

class MailQueueTest : public ::testing::Test {
protected:
    MailQueueTest() {
        settings.mail_emetteur = QStringLiteral("maison@example.fr");
        settings.mail_destinataire = QStringLiteral("jean@example.fr");
        settings.mail_smtp = QStringLiteral("127.0.0.1");
        settings.mail_entete = QStringLiteral("Maison");
        body.restart(settings.mail_entete);
    }

    void ask(const QString& line) {
        body.append(line);
        mails.envoie_mail();
    }

    Settings settings;
    MailBody body;
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7))};
    QStringList errors;
    int sent = 0;
    FileDesMails mails{settings, body, clock, [this](const QString& e) {
                           if (e.isEmpty())
                               ++sent;
                           else
                               errors << e;
                       }};
};

TEST_F(MailQueueTest, MailsLeaveInOrderAndLinesAddedMeanwhileWaitForTheNext) {
    SmtpSink sink;
    settings.mail_port_smtp = QString::number(sink.port());
    ask(QStringLiteral("a"));
    EXPECT_EQ(body.lines(), QStringList{QStringLiteral("Maison")});
    ask(QStringLiteral("b"));
    body.append(QStringLiteral("c")); // while both are on their way
    ASSERT_TRUE(waitFor([&] { return !mails.occupee(); }, 20000));
    ASSERT_EQ(sink.messages().size(), 2);
    EXPECT_EQ(sink.messages()[0][QStringLiteral("body")].toString(), QStringLiteral("Maison\na\n"));
    EXPECT_EQ(sink.messages()[1][QStringLiteral("body")].toString(), QStringLiteral("Maison\nb\n"));
    EXPECT_EQ(body.lines(), QStringList({QStringLiteral("Maison"), QStringLiteral("c")}));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(sent, 2);
}

TEST_F(MailQueueTest, AFailedMailGivesItsLinesBackInFrontOfTheLaterOnes) {
    scripted_smtp::Answers refusing;
    refusing.rcpt = "550 5.1.1 destinataire inconnu";
    ScriptedTcpServer server(scripted_smtp::script(refusing));
    settings.mail_port_smtp = QString::number(server.port());
    ask(QStringLiteral("a"));
    ask(QStringLiteral("b"));
    body.append(QStringLiteral("c"));
    EXPECT_TRUE(errors.isEmpty()); // not before the exchange ended
    ASSERT_TRUE(waitFor([&] { return !mails.occupee(); }, 20000));
    // The second mail carried the first one's lines, then failed in turn.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains(QStringLiteral("550 5.1.1 destinataire inconnu")));
    EXPECT_EQ(body.lines(), (QStringList{"Maison", "a", "b", "c"}));
    const QByteArray sent = server.received();
    EXPECT_FALSE(sent.contains("DATA")) << sent.constData();

    // A port that is not one fails the same way, once the caller returned.
    settings.mail_port_smtp = QStringLiteral("x");
    ask(QStringLiteral("d"));
    EXPECT_EQ(errors.size(), 2);
    ASSERT_TRUE(waitFor([&] { return errors.size() == 3; }));
    EXPECT_EQ(errors[2], QStringLiteral("Port SMTP invalide : \"x\""));
    EXPECT_EQ(body.lines(), (QStringList{"Maison", "a", "b", "c", "d"}));
}

// A server that takes a mail but says so only after the exchange's bound:
// the mail counts as sent once the answer came, and the next one does not
// carry its line a second time.
TEST_F(MailQueueTest, AMailTakenAfterTheBoundIsNotSentASecondTime) {
    scripted_smtp::Answers late;
    late.dataAnswerDelayMs = int(SmtpServer{}.exchangeTimeout.count()) + 1000;
    ScriptedTcpServer slow(scripted_smtp::script(late));
    settings.mail_port_smtp = QString::number(slow.port());
    ask(QStringLiteral("a"));
    ASSERT_TRUE(waitFor([&] { return !mails.occupee(); }, 60000));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(sent, 1);

    SmtpSink sink;
    settings.mail_port_smtp = QString::number(sink.port());
    ask(QStringLiteral("b"));
    ASSERT_TRUE(waitFor([&] { return !mails.occupee(); }, 20000));
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.messages()[0][QStringLiteral("body")].toString(), QStringLiteral("Maison\nb\n"));
}

} // namespace
