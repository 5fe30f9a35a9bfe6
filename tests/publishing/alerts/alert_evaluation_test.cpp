// The alert evaluation and the re-arm timer on the live table, the mails
// sent to a real SMTP server on 127.0.0.1.

#include "platform/base/regional.h"
#include "platform/mail/mail_message.h"
#include "publishing/alerts/alert_evaluation.h"
#include "publishing/alerts/alert_sending.h"
#include "tests/publishing/alerts/alert_rows.h"
#include "tests/support/qt_printers.h"
#include "tests/support/smtp_sink.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace alert_table;
using namespace alert_rows;

// Positions of the comparison signs in signes(), which is also the value a row stores as its sign;
// the sign test pairs each one with readings on both sides of a threshold of 10.
constexpr int kInferieur = 0, kInferieurEgal = 1, kEgal = 2, kSuperieur = 3, kSuperieurEgal = 4,
              kDifferent = 5;

// Every test builds its moments on this one day, so tests that cross midnight add days to it and
// compare whole date-times rather than clock times.
QDateTime at(int h, int m, int s, int ms = 0) {
    return QDateTime(QDate(2012, 5, 31), QTime(h, m, s, ms));
}

// One SMTP sink serves the whole suite, while each test gets a fresh table, settings, readings,
// clock and body. The send hook calls envoie_mail directly, so a pass sends its mail before it
// returns and a failed send throws out of mail_alerte.
class MailAlertsTest : public ::testing::Test {
protected:
    // The sink must exist before any fixture is built, because each constructor reads its port;
    // SetUpTestSuite runs before the suite's first fixture.
    static void SetUpTestSuite() { sink_ = new SmtpSink; }
    static void TearDownTestSuite() {
        delete sink_;
        sink_ = nullptr;
    }

    // Mail is on, there are two recipients separated by a semicolon, the server is the sink's port
    // and the re-arm delay is 60 minutes. With the clock at noon, an after-delay row fired now
    // shows 13:00:00.
    MailAlertsTest() {
        settings.mail_actif = 1;
        settings.mail_tableau_vide = QStringLiteral("NON");
        settings.mail_emetteur = QStringLiteral("maison@example.fr");
        settings.mail_destinataire = QStringLiteral("jean@example.fr; marie@example.fr");
        settings.mail_smtp = QStringLiteral("127.0.0.1");
        // The port is the one the sink listens on; a test that points elsewhere must set this back
        // before it expects a mail.
        settings.mail_port_smtp = QString::number(sink_->port());
        settings.mail_password = QStringLiteral("s3cr3t-Mot");
        settings.mail_entete = QStringLiteral("Maison");
        settings.alerte_reactivation = QStringLiteral("60");
        // The body starts with the header as its only line, and each mail that leaves brings it
        // back to that single line.
        body.restart(settings.mail_entete);
        clock.set(at(12, 0, 0));
        // Earlier tests' mails are still in the shared sink, so mails() skips this many.
        mailsBefore = sink_->messages().size();
    }

    // Appends the alert to the table, as the dialog's "Nouvelle Alerte" and
    // "Valider Alerte" do, and returns its row.
    int add(const AlertFields& fields) {
        // nb_alertes is how many rows a pass visits, and the new row goes at that index. The grid
        // grows first so the row exists before ecrit_alerte fills it, and the count is raised last
        // so that passes include the row.
        const int row = settings.nb_alertes;
        grid.setRowCount(row + 1);
        ecrit_alerte(grid, row, fields);
        settings.nb_alertes = row + 1;
        return row;
    }

    // Meters count from 1 here but from 0 in the row fields: a row built with compteur 1 watches
    // set(q, 2, v).
    void set(int quantity, int meter, int32_t value) {
        readings.surveillee(quantity, meter) = value;
    }

    // The mails this test sent, in order.
    QList<QJsonObject> mails() const { return sink_->messages().mid(mailsBefore); }
    // value(i) on this list gives an empty string when fewer than i + 1 mails went out.
    QStringList bodies() const {
        QStringList texts;
        for (const QJsonObject& m : mails())
            texts << m[QStringLiteral("body")].toString();
        return texts;
    }

    // A fired after-delay row keeps its re-arm time of day, such as "13:00:00", in this cell until
    // the timer arms it again by setting "0".
    bool waiting(int row) const { return grid.cell(col_rearmement, row) != u"0"; }

    // A tick of the re-arm timer at that moment.
    void tickAt(const QDateTime& when) {
        // The clock moves before the pass, so the timer compares the stored re-arm times against
        // the new moment.
        clock.set(when);
        alerts.Timer_mailTimer();
    }

    static SmtpSink* sink_;
    Settings settings;
    Readings readings;
    TextGrid grid{kColumnCount, 1};
    ManualClock clock;
    MailBody body;
    qsizetype mailsBefore = 0;
    // Declared last, so it is built after every member it is handed.
    MailAlerts alerts{{grid, settings, readings, clock, body},
                      {[this] { envoie_mail(settings, body, clock); }, {}}};
};

// The suite's sink, set and cleared by the two static hooks above.
SmtpSink* MailAlertsTest::sink_ = nullptr;

// Row 0 is an after-delay row for current on meter 1, row 1 a manual row for apparent power at
// 6000 or more, and row 2 the same as row 0 on meter 2.
TEST_F(MailAlertsTest, RowsFiredInOnePassGoOutInOneMailInRowOrder) {
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I = %V A"));
    add(manuelle(quantite::puissance_apparente, kSuperieurEgal, "6000", "P = %V VA"));
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "compteur 2", 1));
    set(quantite::courant_mono, 1, 32);
    set(quantite::puissance_apparente, 1, 7000);

    // With 32 A and 7000 VA, rows 0 and 1 fire in this one pass and their lines go out together in
    // a single mail.
    alerts.mail_alerte();
    ASSERT_EQ(mails().size(), 1);
    const QJsonObject mail = mails()[0];
    const QJsonObject headers = mail[QStringLiteral("headers")].toObject();
    // "%V" is replaced in after-delay mode only.
    EXPECT_EQ(mail[QStringLiteral("body")].toString(),
              QStringLiteral("Maison\nI = 32 A\nP = %V VA\n"));
    // The header becomes the subject, and the mail is sent with the highest priority.
    EXPECT_EQ(headers[QStringLiteral("Subject")].toString(), QStringLiteral("Maison"));
    EXPECT_EQ(headers[QStringLiteral("X-Priority")].toString(), QStringLiteral("1"));
    EXPECT_EQ(mail[QStringLiteral("mail_from")].toString(), QStringLiteral("maison@example.fr"));
    // The two recipients separated by a semicolon become two envelope recipients.
    EXPECT_EQ(mail[QStringLiteral("rcpt_tos")].toArray().size(), 2);
    // After a successful send the body is back to the header alone.
    EXPECT_EQ(body.lines(), QStringList{QStringLiteral("Maison")});
    // Row 0 fired at 12:00:00 with a delay of 60 minutes, so it waits until 13:00:00.
    EXPECT_EQ(grid.cell(col_rearmement, 0), QStringLiteral("13:00:00"));
    // A manual row does not wait after it fires; it is switched off and its state shows "Inactif".
    EXPECT_EQ(grid.cell(col_active, 1), QStringLiteral("0"));
    EXPECT_EQ(grid.cell(col_etat, 1), QStringLiteral("Inactif"));
    // Row 2 did not fire, because meter 2 still reads 0.
    EXPECT_FALSE(waiting(2));

    // Neither fires again: one waits, the other is disabled.
    alerts.mail_alerte();
    EXPECT_EQ(mails().size(), 1);

    // With meter 2 over its threshold only its row fires.
    set(quantite::courant_mono, 2, 31);
    // Now only row 2 holds: row 0 waits and row 1 is off, so the second mail carries one line.
    alerts.mail_alerte();
    EXPECT_EQ(bodies().value(1), QStringLiteral("Maison\ncompteur 2\n"));
}

// All cases use a threshold of 10; kEgal with -10 shows that the reading's sign counts, and
// kDifferent with 10 does not fire.
TEST_F(MailAlertsTest, SignsCompareTheValueWithTheThreshold) {
    struct Case {
        int signe;
        int32_t value;
        bool fires;
    };
    const Case cases[] = {
        {kInferieur, 9, true},       {kInferieur, 10, false}, {kInferieurEgal, 10, true},
        {kInferieurEgal, 11, false}, {kEgal, 10, true},       {kEgal, -10, false},
        {kSuperieur, 11, true},      {kSuperieur, 10, false}, {kSuperieurEgal, 10, true},
        {kSuperieurEgal, 9, false},  {kDifferent, 10, false}, {kDifferent, -3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << signes()[c.signe].toStdString() << " " << c.value);
        // Each case starts over from a one-row table with no counted rows, so add puts the row at
        // index 0.
        grid = TextGrid(kColumnCount, 1);
        settings.nb_alertes = 0;
        add(apres_tempo(quantite::puissance_apparente, c.signe, "10", "P"));
        set(quantite::puissance_apparente, 1, c.value);
        alerts.mail_alerte();
        // After-delay rows wait once they fire, so waiting(0) tells whether the comparison held.
        EXPECT_EQ(waiting(0), c.fires);
    }
}

// Manual rows switch col_active to "0" when they fire, which shows the outcome of each case
// without counting mails.
TEST_F(MailAlertsTest, TheTimeWindowHoldsOnlyTheTimesStrictlyBetweenItsBounds) {
    struct Case {
        QTime debut, fin, now;
        bool fires;
    };
    const QTime huit(8, 0), dixHuit(18, 0);
    const Case cases[] = {
        {huit, dixHuit, QTime(7, 59, 59), false},
        {huit, dixHuit, QTime(8, 0, 0), false},
        {huit, dixHuit, QTime(8, 0, 0, 1), true},
        {huit, dixHuit, QTime(8, 0, 1), true},
        {huit, dixHuit, QTime(17, 59, 59), true},
        {huit, dixHuit, QTime(18, 0, 0), false},
        // A window across midnight, or of no length, holds no time at all.
        {QTime(22, 0), QTime(6, 0), QTime(23, 0), false},
        {QTime(22, 0), QTime(6, 0), QTime(5, 0), false},
        {huit, huit, QTime(8, 0), false},
    };
    set(quantite::courant_mono, 1, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString());
        grid = TextGrid(kColumnCount, 1);
        settings.nb_alertes = 0;
        add(dans_plage(manuelle(quantite::courant_mono, kSuperieur, "30", "I"), c.debut, c.fin));
        clock.set(QDateTime(QDate(2012, 5, 31), c.now));
        alerts.mail_alerte();
        EXPECT_EQ(grid.cell(col_active, 0) == u"0", c.fires);
    }
}

// Row 0 is empty but counted. Each of the next four rows is spoiled in one cell, and every row has
// threshold 0 with the reading at 5, so each one would fire if it could be read.
TEST_F(MailAlertsTest, ARowThatCannotBeReadIsSkippedAndTheOthersStillFire) {
    // "Nouvelle Alerte" not validated yet: an empty row, counted.
    settings.nb_alertes = 1;
    const int quantity = add(apres_tempo(quantite::courant_mono, kSuperieur, "0", "q"));
    // 9 is not read as a quantity index by the evaluation.
    grid.setCell(col_indice_quantite, quantity, QStringLiteral("9"));
    const int meter = add(apres_tempo(quantite::courant_mono, kSuperieur, "0", "m"));
    grid.setCell(col_indice_compteur, meter, QStringLiteral("-1"));
    const int threshold = add(apres_tempo(quantite::courant_mono, kSuperieur, "0", "t"));
    // The threshold has a decimal comma, which the evaluation does not read as a threshold.
    grid.setCell(col_seuil, threshold, QStringLiteral("3,5"));
    const int window = add(dans_plage(apres_tempo(quantite::courant_mono, kSuperieur, "0", "w"),
                                      QTime(8, 0), QTime(18, 0)));
    // The window start is text that is not a time.
    grid.setCell(col_debut, window, QStringLiteral("huit heures"));
    add(apres_tempo(quantite::courant_mono, kSuperieur, "0", "I = %V A"));
    set(quantite::courant_mono, 1, 5);

    alerts.mail_alerte();
    EXPECT_EQ(bodies(), QStringList{QStringLiteral("Maison\nI = 5 A\n")});
    // The spoiled window row did not fire, so it does not wait either.
    EXPECT_FALSE(waiting(window));
}

TEST_F(MailAlertsTest, TheEjpNoticeEntryOuiFiresDuringANotice) {
    // The notice quantity takes its threshold as a list position: position 0 is shown as "OUI" and
    // stored as "0".
    add(manuelle(quantite::preavis_ejp, kEgal, "0", "Préavis EJP !"));
    EXPECT_EQ(grid.cell(col_seuil_affiche, 0), QStringLiteral("OUI"));
    EXPECT_EQ(grid.cell(col_seuil, 0), QStringLiteral("0"));
    alerts.mail_alerte(); // no notice: the monitored value is 0
    EXPECT_TRUE(mails().isEmpty());
    set(quantite::preavis_ejp, 1, 1);
    alerts.mail_alerte();
    EXPECT_EQ(bodies(), QStringList{QStringLiteral("Maison\nPréavis EJP !\n")});
}

TEST_F(MailAlertsTest, AMailThatCannotBeSentKeepsItsLinesForTheNextMail) {
    // At 32 A the after-delay row fires and the manual row at more than 40 A does not.
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I = %V A"));
    add(manuelle(quantite::courant_mono, kSuperieur, "40", "I > 40"));
    set(quantite::courant_mono, 1, 32);
    // A port with nothing listening makes the send fail, and the failure leaves mail_alerte as a
    // MailError.
    settings.mail_port_smtp = QString::number(closedPort());
    try {
        alerts.mail_alerte();
        ADD_FAILURE() << "the mail was sent";
    } catch (const MailError& error) {
        // The error text must not carry the mail password.
        EXPECT_FALSE(error.message().contains(settings.mail_password)) << error.what();
    }
    // The failed mail's lines stay in the body, header first, for the next mail.
    EXPECT_EQ(body.lines(), QStringList({QStringLiteral("Maison"), QStringLiteral("I = 32 A")}));
    // The fired row waits: the failure does not fire it again.
    alerts.mail_alerte();
    // The row fired before the failure is still waiting, so a new pass adds no line to the body.
    EXPECT_EQ(body.lines().size(), 2);

    settings.mail_port_smtp = QString::number(sink_->port());
    set(quantite::courant_mono, 1, 45);
    // At 45 A the manual row fires, and the mail carries the kept line first, then the new one.
    // The after-delay row is still waiting, so no line for 45 A appears.
    alerts.mail_alerte();
    EXPECT_EQ(bodies(), QStringList{QStringLiteral("Maison\nI = 32 A\nI > 40\n")});
    EXPECT_EQ(body.lines(), QStringList{QStringLiteral("Maison")});
}

TEST_F(MailAlertsTest, NoRowVisitedNoMail) {
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I"));
    set(quantite::courant_mono, 1, 32);
    // The row is in the grid but not counted, so the pass visits nothing and sends nothing.
    settings.nb_alertes = 0;
    alerts.mail_alerte();
    EXPECT_TRUE(mails().isEmpty());
    EXPECT_FALSE(waiting(0));
}

// Each case gives a firing moment, the re-arm text it yields, the last tick that must leave the
// row waiting, and the tick that must arm it.
TEST_F(MailAlertsTest, AnAfterDelayAlertIsArmedAgainAtItsReArmSecond) {
    struct Case {
        QDateTime fired;
        const char* reArm;
        QDateTime lastTickBefore;
        QDateTime tick;
    };
    // The second case crosses midnight: a row fired at 23:30:10 shows 00:30:10 and is due the next
    // day. In the third case no tick falls on the exact second, so the late tick at 15:03:29.100
    // arms it.
    const Case cases[] = {
        {at(14, 3, 27), "15:03:27", at(15, 3, 26), at(15, 3, 27)},
        {at(23, 30, 10), "00:30:10", at(0, 30, 9).addDays(1), at(0, 30, 10).addDays(1)},
        // A late tick arms what came due since the tick before it.
        {at(14, 3, 27), "15:03:27", at(15, 3, 26, 900), at(15, 3, 29, 100)},
    };
    set(quantite::courant_mono, 1, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reArm);
        grid = TextGrid(kColumnCount, 1);
        settings.nb_alertes = 0;
        add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I = %V A"));
        clock.set(c.fired);
        alerts.mail_alerte();
        EXPECT_EQ(grid.cell(col_rearmement, 0), QLatin1String(c.reArm));
        clock.set(c.lastTickBefore);
        alerts.Timer_mailTimer();
        EXPECT_TRUE(waiting(0));
        clock.set(c.tick);
        alerts.Timer_mailTimer();
        EXPECT_FALSE(waiting(0));
        // Once armed, a row whose condition still holds fires again at the next pass.
        alerts.mail_alerte(); // the condition still holds: it mails again
        EXPECT_TRUE(waiting(0));
    }
    // Each of the three cases sends two mails.
    EXPECT_EQ(mails().size(), 6);
}

TEST_F(MailAlertsTest, AnAfterDelayAlertWaitsItsWholeDelayAcrossMidnight) {
    struct Case {
        const char* delay;
        const char* reArm;
        QDateTime due;
    };
    // The 400 ms part is dropped from the re-arm text. With 1439 minutes the text "23:29:10" is
    // earlier than the firing, yet the row must wait almost a whole day.
    const QDateTime fired = at(23, 30, 10, 400);
    const Case cases[] = {
        {"1", "23:31:10", at(23, 31, 10)},
        {"59", "00:29:10", at(0, 29, 10).addDays(1)},
        {"60", "00:30:10", at(0, 30, 10).addDays(1)},
        {"1439", "23:29:10", at(23, 29, 10).addDays(1)},
        {"1440", "23:30:10", at(23, 30, 10).addDays(1)},
    };
    set(quantite::courant_mono, 1, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        grid = TextGrid(kColumnCount, 1);
        settings.nb_alertes = 0;
        settings.alerte_reactivation = QLatin1String(c.delay);
        add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I = %V A"));
        clock.set(fired);
        alerts.mail_alerte();
        EXPECT_EQ(grid.cell(col_rearmement, 0), QLatin1String(c.reArm));
        // The next tick, in the same second, or the one after; midnight; the
        // last tick before the delay has passed.
        for (const QDateTime& early :
             {fired.addMSecs(300), fired.addSecs(1), at(0, 0, 0).addDays(1), c.due.addSecs(-1)}) {
            // Early moments that are not before the due moment are skipped; for a delay of 1
            // minute, midnight comes after 23:31:10.
            if (early >= c.due)
                continue;
            tickAt(early);
            // A pass while the row waits must not mail, so each case sends only its first mail,
            // five in all.
            alerts.mail_alerte();
            EXPECT_TRUE(waiting(0)) << early.toString(Qt::ISODateWithMs).toStdString();
        }
        tickAt(c.due);
        EXPECT_FALSE(waiting(0));
    }
    EXPECT_EQ(mails().size(), std::size(cases));
}

TEST_F(MailAlertsTest, AfterTheClockWentBackAnAlertWaitsNoLongerThanItsDelay) {
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I"));
    set(quantite::courant_mono, 1, 32);
    // The row fires at 14:00 and shows 15:00:00.
    clock.set(at(14, 0, 0));
    alerts.mail_alerte();
    EXPECT_EQ(grid.cell(col_rearmement, 0), QStringLiteral("15:00:00"));

    // Set back two hours: the row now waits until an hour from then.
    tickAt(at(12, 0, 0));
    // Once the clock is at 12:00, the stored 15:00:00 would mean a wait of three hours, so the
    // wait is cut to the delay from the current moment.
    EXPECT_EQ(grid.cell(col_rearmement, 0), QStringLiteral("13:00:00"));
    tickAt(at(12, 59, 59));
    EXPECT_TRUE(waiting(0));
    tickAt(at(13, 0, 0));
    EXPECT_FALSE(waiting(0));

    // Set back within the delay, after the firing: the wait stands.
    alerts.mail_alerte();
    tickAt(at(13, 30, 0));
    // A step back that still falls after the firing leaves the 14:00:00 wait as it is.
    tickAt(at(13, 10, 0));
    EXPECT_EQ(grid.cell(col_rearmement, 0), QStringLiteral("14:00:00"));
    tickAt(at(14, 0, 0));
    EXPECT_FALSE(waiting(0));
}

TEST_F(MailAlertsTest, AWaitFollowsItsRowWhenARowAboveIsRemoved) {
    // Row 0 fires at 10:00 with a delay of one day; row 1 fires at 09:00 the next day with a delay
    // of one hour. Both show 10:00:00 and both are due at that same next-day moment.
    settings.alerte_reactivation = QStringLiteral("1440");
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "un jour"));
    set(quantite::courant_mono, 1, 32);
    clock.set(at(10, 0, 0));
    alerts.mail_alerte();
    settings.alerte_reactivation = QStringLiteral("60");
    add(apres_tempo(quantite::puissance_apparente, kSuperieur, "10", "une heure"));
    set(quantite::puissance_apparente, 1, 20);
    clock.set(at(9, 0, 0).addDays(1));
    alerts.mail_alerte();
    EXPECT_EQ(grid.cell(col_rearmement, 0), grid.cell(col_rearmement, 1));

    // Row 1 moves up to index 0 and the count drops to one; the tick at the due moment must still
    // arm the row that moved.
    grid.removeRow(0);
    settings.nb_alertes = 1;
    tickAt(at(10, 0, 0).addDays(1));
    EXPECT_FALSE(waiting(0));
}

TEST_F(MailAlertsTest, ARowWaitingForATimeOfDayItDidNotFireForWaitsForThatTime) {
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I"));
    // The re-arm time is written by hand, with no firing behind it.
    grid.setCell(col_rearmement, 0, QStringLiteral("15:03:27"));
    // The first tick comes one second after the stored time and does not arm the row; the row is
    // armed only when that time of day comes round again the next day.
    tickAt(at(15, 3, 28));
    EXPECT_TRUE(waiting(0));
    tickAt(at(15, 3, 26).addDays(1));
    EXPECT_TRUE(waiting(0));
    tickAt(at(15, 3, 27, 500).addDays(1));
    EXPECT_FALSE(waiting(0));
}

TEST_F(MailAlertsTest, TheReArmTimerWaitsForMailAlertsAndAStoredTable) {
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I"));
    set(quantite::courant_mono, 1, 32);
    alerts.mail_alerte();
    clock.set(at(13, 0, 0));
    // The row fired at noon and is due at 13:00, but the timer leaves it waiting while mail is
    // off, and also while mail_tableau_vide is "OUI".
    for (const auto& [actif, vide] : {std::pair{0, "NON"}, std::pair{1, "OUI"}}) {
        settings.mail_actif = actif;
        settings.mail_tableau_vide = QLatin1String(vide);
        alerts.Timer_mailTimer();
        EXPECT_TRUE(waiting(0));
    }
}

TEST_F(MailAlertsTest, ADelayThatDoesNotReadOrLiesOutOfRangeStillLetsTheRowWait) {
    add(apres_tempo(quantite::courant_mono, kSuperieur, "30", "I"));
    set(quantite::courant_mono, 1, 32);
    // The delays are empty, have a decimal comma, are zero, or are larger than a day. The first
    // pass fires the row and the second must find it waiting.
    for (const char* delay : {"", "1,5", "0", "5000"}) {
        SCOPED_TRACE(delay);
        grid.setCell(col_rearmement, 0, QStringLiteral("0"));
        settings.alerte_reactivation = QLatin1String(delay);
        alerts.mail_alerte();
        alerts.mail_alerte();
        EXPECT_NE(grid.cell(col_rearmement, 0), QStringLiteral("0"));
    }
    // Four delays and one mail each, since the second pass of each finds the row waiting.
    EXPECT_EQ(mails().size(), 4);
    settings.alerte_reactivation = QString();
    grid.setCell(col_rearmement, 0, QStringLiteral("0"));
    alerts.mail_alerte();
    // With the delay setting empty, the row fired at noon shows 13:00:00, one hour later.
    EXPECT_EQ(grid.cell(col_rearmement, 0), QStringLiteral("13:00:00"));
}

TEST(AlertMail, ThePortSaysHowTheServerIsReached) {
    Settings settings;
    settings.mail_smtp = QStringLiteral(" smtp.example.fr ");
    settings.mail_emetteur = QStringLiteral("maison@example.fr");
    // The port alone picks the security: implicit TLS on 465, and STARTTLS when the server offers
    // it on 587 and 25. The host is trimmed and the sender is used as the login.
    for (const auto& [port, security] :
         {std::pair{"465", SmtpServer::Security::ImplicitTls},
          std::pair{"587", SmtpServer::Security::StartTlsWhenOffered},
          std::pair{"25", SmtpServer::Security::StartTlsWhenOffered}}) {
        settings.mail_port_smtp = QLatin1String(port);
        const SmtpServer server = serveur_smtp(settings);
        EXPECT_EQ(server.port, QByteArray(port).toUShort());
        EXPECT_EQ(server.security, security);
        EXPECT_EQ(server.host, QStringLiteral("smtp.example.fr"));
        EXPECT_EQ(server.user, QStringLiteral("maison@example.fr"));
    }
    // An empty port, text that is not a number, 0, and 65536 (one past the largest 16-bit port)
    // each throw MailError.
    for (const char* bad : {"", "smtp", "0", "65536"}) {
        settings.mail_port_smtp = QLatin1String(bad);
        EXPECT_THROW(serveur_smtp(settings), MailError) << bad;
    }
}

} // namespace
