/*
 * Tests message_box and GuardedApplication. RecordedBoxes captures the boxes instead of showing
 * them, so the caption, kind and text built for each road can be checked: the failure count, the
 * first and latest times, and the recovery line. Replaced handlers test a box raised while another
 * is being shown. Later tests use real QMessageBox windows found through shownBoxes() and driven
 * by the event loop: a box opens after the tick that raised it, a road's box is updated in place,
 * and every box fits the screen. The handler, the clock and the application title are global, so
 * tests that change the handler or the clock put them back.
 */
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/shown_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

// A box with no caption takes the application title; a caption that is given is kept.
TEST(MessageBox, EmptyCaptionIsTheApplicationTitle) {
    message_box::setApplicationTitle(QStringLiteral("Dorvanel électrique"));
    RecordedBoxes recorded;
    message_box::plain(QStringLiteral("Vérifier branchement Compteur 1"));
    message_box::show(message_box::Kind::Warning,
                      QStringLiteral("Option indisponible ! Lecture en cours"),
                      QStringLiteral("Lecture en cours"));
    ASSERT_EQ(recorded.boxes.size(), 2);
    EXPECT_EQ(recorded.boxes[0].caption, QStringLiteral("Dorvanel électrique"));
    EXPECT_EQ(recorded.boxes[0].kind, message_box::Kind::Plain);
    EXPECT_EQ(recorded.boxes[1].caption, QStringLiteral("Lecture en cours"));
}

// Trace: "a" is shown; during its handler the repeated "a" is dropped because that box is still
// shown, and "b" is shown once. The second plain("a") comes after the first box is done, so "a"
// and then "b" are shown again.
TEST(MessageBox, TheSameBoxIsNotOpenedTwiceWhileItIsShown) {
    QList<QString> shown;
    const message_box::Handler previous =
        message_box::setHandler([&shown](const message_box::Box& box) {
            shown.append(box.text);
            // A timer that fails again while the box is open.
            message_box::plain(box.text);
            if (box.text == "a")
                message_box::plain("b");
        });
    message_box::plain("a");
    message_box::plain("a");
    // The previous handler is put back so later tests show boxes as before.
    message_box::setHandler(previous);
    EXPECT_EQ(shown, (QList<QString>{"a", "b", "a", "b"}));
}

namespace {

using message_box::Road;

// The clock of the road boxes' times while it lives.
struct BoxClock {
    // The date is fixed; at() changes only the time of day.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 28, 3))};
    BoxClock() { message_box::setClock(&clock); }
    ~BoxClock() { message_box::setClock(nullptr); }
    void at(int hour, int minute, int second) {
        clock.set(QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second)));
    }
};

} // namespace

// Two roads failing at once, each with texts that differ by a number: one box
// a road, which tells the latest failure, the count and the times, and the
// recovery until the next failure.
TEST(MessageBox, EachRoadKeepsOneBoxThatTellsItsFailuresAndItsRecovery) {
    // Trace: Mail fails at 10:28:03, 10:30:15 and 10:31:07; Cosm fails at 10:29:00 and 10:30:15,
    // then recovers at 10:32:40. Bdpv has no box, so its recovery records nothing.
    BoxClock time;
    RecordedBoxes recorded;
    message_box::failed(Road::Mail, QStringLiteral("pas de réponse après 3000 ms"));
    time.at(10, 29, 0);
    message_box::failed(Road::Cosm, QStringLiteral("refusé (503 Busy 1)"));
    message_box::recovered(Road::Bdpv); // no box of that road: nothing
    time.at(10, 30, 15);
    message_box::failed(Road::Mail, QStringLiteral("pas de réponse après 3001 ms"));
    message_box::failed(Road::Cosm, QStringLiteral("refusé (503 Busy 2)"));
    time.at(10, 31, 7);
    message_box::failed(Road::Mail, QStringLiteral("pas de réponse après 3002 ms"));
    time.at(10, 32, 40);
    message_box::recovered(Road::Cosm);
    time.at(10, 33, 0);
    message_box::recovered(Road::Cosm); // still since 10:32

    // Only two boxes were recorded, one for each road: later failures update that road's box
    // instead of adding one.
    ASSERT_EQ(recorded.boxes.size(), 2);
    const message_box::Box& mail = *recorded.of(Road::Mail);
    EXPECT_EQ(mail.failures, 3);
    EXPECT_EQ(mail.latest, QStringLiteral("pas de réponse après 3002 ms"));
    EXPECT_EQ(mail.recovery, QString());
    EXPECT_EQ(mail.text, QStringLiteral("pas de réponse après 3002 ms\n\n3 échecs depuis "
                                        "l'ouverture de ce message : le premier à 10:28:03, "
                                        "le dernier à 10:31:07"));
    const message_box::Box& cosm = *recorded.of(Road::Cosm);
    EXPECT_EQ(cosm.failures, 2);
    EXPECT_EQ(cosm.latest, QStringLiteral("refusé (503 Busy 2)"));
    // The recovery time shows minutes only, so 10:32:40 reads 10:32, and the second recovery at
    // 10:33 keeps it.
    EXPECT_EQ(cosm.recovery, QStringLiteral("Rétabli à 10:32"));
    EXPECT_TRUE(cosm.text.endsWith(QStringLiteral("le premier à 10:29:00, le dernier à "
                                                  "10:30:15\nRétabli à 10:32")))
        << cosm.text.toStdString();

    // A failure after the recovery takes its line away.
    message_box::failed(Road::Cosm, QStringLiteral("refusé (503 Busy 3)"));
    EXPECT_EQ(recorded.of(Road::Cosm)->failures, 3);
    EXPECT_EQ(recorded.of(Road::Cosm)->recovery, QString());
    EXPECT_FALSE(recorded.of(Road::Cosm)->text.contains(QStringLiteral("Rétabli")));
}

// A road's first failure gives a box with just its text and no update flag. Once the box is
// closed, a recovery has nothing to change, and the next failure starts a new box counting from 1.
TEST(MessageBox, TheFirstFailureShowsItsTextAloneAndAClosedBoxOpensAfresh) {
    BoxClock time;
    RecordedBoxes recorded;
    message_box::failed(Road::SerialPort, QStringLiteral("port fermé"));
    ASSERT_EQ(recorded.boxes.size(), 1);
    EXPECT_EQ(recorded.boxes[0].text, QStringLiteral("port fermé"));
    EXPECT_EQ(recorded.boxes[0].road, Road::SerialPort);
    EXPECT_EQ(recorded.boxes[0].failures, 1);
    EXPECT_FALSE(recorded.boxes[0].update);

    message_box::recovered(Road::SerialPort);
    // The clock still reads 10:28:03, so the recovery line says 10:28, after a blank line.
    EXPECT_EQ(recorded.boxes[0].text, QStringLiteral("port fermé\n\nRétabli à 10:28"));
    message_box::close(Road::SerialPort);
    message_box::recovered(Road::SerialPort);
    message_box::failed(Road::SerialPort, QStringLiteral("port fermé"));
    ASSERT_EQ(recorded.boxes.size(), 2);
    EXPECT_EQ(recorded.boxes[1].text, QStringLiteral("port fermé"));
    EXPECT_EQ(recorded.boxes[1].failures, 1);
    // A box without a road is not one of the road's.
    message_box::plain(QStringLiteral("port fermé"));
    // A plain box with the same text is recorded as a third box, apart from the road's.
    EXPECT_EQ(recorded.boxes.size(), 3);
}

// The exception thrown at 0 ms must become one Error box holding what(); the 10 ms timer still
// firing shows that the loop went on; the 50 ms quit ends the test.
TEST(GuardedApplication, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn) {
    ASSERT_NE(dynamic_cast<GuardedApplication*>(QCoreApplication::instance()), nullptr);
    RecordedBoxes recorded;
    QObject receiver;
    QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("disque plein"); });
    bool later = false;
    QTimer::singleShot(10, &receiver, [&later] { later = true; });
    QTimer::singleShot(50, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(later);
    ASSERT_EQ(recorded.boxes.size(), 1);
    EXPECT_EQ(recorded.boxes[0].kind, message_box::Kind::Error);
    EXPECT_EQ(recorded.boxes[0].text, "disque plein");
}

// The error box is modal: it runs its own event loop until it is closed. A
// timer whose tick failed must tick on meanwhile, as an unattended program
// keeps recording while nobody closes the box.
TEST(GuardedApplication, ATimerWhoseTickFailedTicksOnWhileTheErrorBoxIsOpen) {
    // The handler stands in for a modal box: it runs its own loop for up to 10 s and counts the
    // ticks that come meanwhile. Tick 1 throws, which brings up the handler; ticks 2 to 4 must
    // arrive inside the nested loop, and tick 4 ends it early.
    int ticks = 0;
    int ticksWhileOpen = 0;
    QEventLoop* openBox = nullptr;
    const message_box::Handler previous = message_box::setHandler([&](const message_box::Box&) {
        const int before = ticks;
        QEventLoop loop;
        openBox = &loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        openBox = nullptr;
        ticksWhileOpen = ticks - before;
        QCoreApplication::quit();
    });
    QTimer failing;
    failing.setInterval(10);
    QObject::connect(&failing, &QTimer::timeout, [&] {
        if (++ticks == 1)
            throw std::runtime_error("disque plein");
        // openBox is set only while the nested loop runs, so the early quit can happen only while
        // the box is open.
        if (openBox && ticks >= 4)
            openBox->quit();
    });
    failing.start();
    QCoreApplication::exec();
    message_box::setHandler(previous);
    EXPECT_GE(ticksWhileOpen, 3);
}

namespace {

// Each shown box is closed by its OK button; posted deferred deletes are then delivered, because
// processEvents at this loop level does not run them, so deleted boxes drop out of shownBoxes().
void closeAll() {
    for (QMessageBox* box : shownBoxes())
        box->button(QMessageBox::Ok)->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Raised by a timer, a box opens once the tick has returned, and the timer
// ticks on while it waits for its click; the same text is not stacked.
TEST(MessageBox, ABoxOpensAfterTheTickThatRaisedItAndHoldsNoTimer) {
    // The text is raised twice during tick 1 while no box shows, and once more at tick 5 while its
    // box is open; one box must result. Reaching tick 10 shows that the open box does not block
    // the timer.
    int ticks = 0;
    int boxesDuringTick = -1;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            message_box::plain(QStringLiteral("ERREUR transfert BDPV !\rrefusé"));
            message_box::plain(QStringLiteral("ERREUR transfert BDPV !\rrefusé"));
            boxesDuringTick = int(shownBoxes().size());
        } else if (ticks == 5) {
            message_box::plain(QStringLiteral("ERREUR transfert BDPV !\rrefusé"));
        }
    });
    timer.start();
    QElapsedTimer open;
    open.start();
    // The loop waits up to 50 ms at a time for events, and gives up after 5 s.
    while (ticks < 10 && open.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(boxesDuringTick, 0);
    EXPECT_EQ(ticks, 10);
    const QList<QMessageBox*> boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), 1);
    closeAll();
    EXPECT_TRUE(shownBoxes().isEmpty());
}

// The road's QMessageBox is updated in place, after the tick that raised the
// failure; closed by its click, the next failure opens a new one.
TEST(MessageBox, ARoadsOpenBoxIsUpdatedInPlace) {
    // Ticks 1 to 3 fail Mail at 10:28:01, 10:28:02 and 10:28:03, with 3000, 3001 and 3002 ms, and
    // Bdpv with a 3000-character text; tick 4 recovers Mail at 10:32. Ticks 5 to 8 only show that
    // the timer goes on.
    BoxClock time;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks <= 3) {
            time.at(10, 28, ticks);
            message_box::failed(Road::Mail,
                                QStringLiteral("pas de réponse après %1 ms").arg(2999 + ticks));
            message_box::failed(Road::Bdpv, message_box::Kind::Plain,
                                QStringLiteral("ERREUR transfert BDPV !\r") + QString(3000, u'x'));
        } else if (ticks == 4) {
            time.at(10, 32, 0);
            message_box::recovered(Road::Mail);
        }
    });
    timer.start();
    QElapsedTimer open;
    open.start();
    while (ticks < 8 && open.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer.stop();
    EXPECT_EQ(ticks, 8);
    const QList<QMessageBox*> boxes = shownBoxes();
    // Two windows, one for each road, so each later failure changed its road's box instead of
    // opening another.
    ASSERT_EQ(boxes.size(), 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QMessageBox* box : boxes) {
        if (box->text().startsWith(QStringLiteral("pas de réponse"))) {
            EXPECT_EQ(box->text(), QStringLiteral("pas de réponse après 3002 ms\n\n3 échecs "
                                                  "depuis l'ouverture de ce message : le premier "
                                                  "à 10:28:01, le dernier à 10:28:03\nRétabli à "
                                                  "10:32"));
            // A failure given without a kind shows the Critical icon.
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
        } else {
            // Cut to fit, the count line stays.
            EXPECT_TRUE(box->text().endsWith(QStringLiteral("le dernier à 10:28:03")))
                << box->text().right(80).toStdString();
            EXPECT_LE(box->frameGeometry().height(), screen.height());
        }
    }
    closeAll();
    // Closed by its click, the Mail box is forgotten: this failure opens a new box with its text
    // alone.
    message_box::failed(Road::Mail, QStringLiteral("pas de réponse après 3003 ms"));
    QCoreApplication::processEvents();
    ASSERT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes()[0]->text(), QStringLiteral("pas de réponse après 3003 ms"));
    closeAll();
}

TEST(MessageBox, EveryBoxFitsTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList manyLines;
    for (int i = 0; i < 400; ++i)
        manyLines << QStringLiteral("ligne %1").arg(i);
    // A long unbroken run after a short line, 400 short lines, and 300 repeats of "mot " followed
    // by 1000 unbroken letters.
    const QString texts[] = {
        QStringLiteral("ERREUR transfert BDPV !\r") + QString(2000, u'x') + u'…',
        manyLines.join(u'\n'),
        QString(300, u' ').replace(u' ', QStringLiteral("mot ")) + QString(1000, u'y'),
    };
    for (const QString& text : texts) {
        message_box::plain(text);
        QCoreApplication::processEvents();
        const QList<QMessageBox*> boxes = shownBoxes();
        ASSERT_EQ(boxes.size(), 1);
        const QSize size = boxes[0]->frameGeometry().size();
        EXPECT_LE(size.width(), screen.width()) << text.left(40).toStdString();
        EXPECT_LE(size.height(), screen.height()) << text.left(40).toStdString();
        // Only the 400-line text is expected to be cut and to end with an ellipsis.
        if (text == manyLines.join(u'\n')) {
            EXPECT_TRUE(boxes[0]->text().endsWith(u'…'))
                << boxes[0]->text().right(40).toStdString();
        }
        closeAll();
    }
}
