#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"
#include "tests/support/recorded_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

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
    message_box::setHandler(previous);
    EXPECT_EQ(shown, (QList<QString>{"a", "b", "a", "b"}));
}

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
        if (openBox && ticks >= 4)
            openBox->quit();
    });
    failing.start();
    QCoreApplication::exec();
    message_box::setHandler(previous);
    EXPECT_GE(ticksWhileOpen, 3);
}

namespace {

QList<QMessageBox*> openBoxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    return boxes;
}

void closeAll() {
    for (QMessageBox* box : openBoxes())
        box->button(QMessageBox::Ok)->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Raised by a timer, a box opens once the tick has returned, and the timer
// ticks on while it waits for its click; the same text is not stacked.
TEST(MessageBox, ABoxOpensAfterTheTickThatRaisedItAndHoldsNoTimer) {
    int ticks = 0;
    int boxesDuringTick = -1;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) {
            message_box::plain(QStringLiteral("ERREUR transfert BDPV !\rrefusé"));
            message_box::plain(QStringLiteral("ERREUR transfert BDPV !\rrefusé"));
            boxesDuringTick = int(openBoxes().size());
        } else if (ticks == 5) {
            message_box::plain(QStringLiteral("ERREUR transfert BDPV !\rrefusé"));
        }
    });
    timer.start();
    QElapsedTimer open;
    open.start();
    while (ticks < 10 && open.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(boxesDuringTick, 0);
    EXPECT_EQ(ticks, 10);
    const QList<QMessageBox*> boxes = openBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isModal());
    closeAll();
    EXPECT_TRUE(openBoxes().isEmpty());
}

TEST(MessageBox, EveryBoxFitsTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList manyLines;
    for (int i = 0; i < 400; ++i)
        manyLines << QStringLiteral("ligne %1").arg(i);
    const QString texts[] = {
        QStringLiteral("ERREUR transfert BDPV !\r") + QString(2000, u'x') + u'…',
        manyLines.join(u'\n'),
        QString(300, u' ').replace(u' ', QStringLiteral("mot ")) + QString(1000, u'y'),
    };
    for (const QString& text : texts) {
        message_box::plain(text);
        QCoreApplication::processEvents();
        const QList<QMessageBox*> boxes = openBoxes();
        ASSERT_EQ(boxes.size(), 1);
        const QSize size = boxes[0]->frameGeometry().size();
        EXPECT_LE(size.width(), screen.width()) << text.left(40).toStdString();
        EXPECT_LE(size.height(), screen.height()) << text.left(40).toStdString();
        if (text == manyLines.join(u'\n')) {
            EXPECT_TRUE(boxes[0]->text().endsWith(u'…'))
                << boxes[0]->text().right(40).toStdString();
        }
        closeAll();
    }
}
