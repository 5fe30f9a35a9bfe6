#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"
#include "tests/support/recorded_boxes.h"

#include <QEventLoop>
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
