// Blocking work on a worker thread: the event loop ticks on meanwhile, and
// the end comes back on the loop's thread, abandoned past its bound.

#include "platform/exchange/background_exchange.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done`, and gives the longest wait between two
// ticks of a 10 ms timer meanwhile.
qint64 longestStall(const bool& done) {
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    probe.start();
    QElapsedTimer limit;
    limit.start();
    while (!done && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return longest;
}

} // namespace

TEST(BackgroundExchange, TheLoopTicksOnAndTheEndComesBackOnItsThread) {
    BackgroundExchange exchange(5000ms);
    bool done = false;
    QString error = QStringLiteral("not called");
    QThread* endedOn = nullptr;
    ASSERT_TRUE(exchange.start([] { std::this_thread::sleep_for(400ms); },
                               [&](const QString& text) {
                                   error = text;
                                   endedOn = QThread::currentThread();
                                   done = true;
                               },
                               QStringLiteral("abandoned")));
    EXPECT_TRUE(exchange.busy());
    EXPECT_FALSE(exchange.start([] {}, [](const QString&) {}, {})); // one at a time
    EXPECT_LT(longestStall(done), 100);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(endedOn, QThread::currentThread());
    EXPECT_FALSE(exchange.busy());

    done = false;
    ASSERT_TRUE(exchange.start([] { throw std::runtime_error("connexion refusée"); },
                               [&](const QString& text) {
                                   error = text;
                                   done = true;
                               },
                               {}));
    longestStall(done);
    EXPECT_EQ(error, QStringLiteral("connexion refusée"));
}

TEST(BackgroundExchange, AWorkPastItsBoundIsAbandonedAsFailed) {
    BackgroundExchange exchange(100ms);
    bool done = false;
    int ends = 0;
    QString error;
    QElapsedTimer elapsed;
    elapsed.start();
    exchange.start([] { std::this_thread::sleep_for(2500ms); },
                   [&](const QString& text) {
                       ++ends;
                       error = text;
                       done = true;
                   },
                   QStringLiteral("pas de réponse"));
    longestStall(done);
    EXPECT_EQ(error, QStringLiteral("pas de réponse"));
    EXPECT_LT(elapsed.elapsed(), 2000);
    EXPECT_FALSE(exchange.busy());

    // The abandoned work's own end is dropped.
    done = false;
    QTimer::singleShot(1800, [&] { done = true; });
    longestStall(done);
    EXPECT_EQ(ends, 1);
}

// The next work of an exchange whose abandoned work still runs waits for it
// to end, without holding the loop, then runs; and one whose wait outlasts
// its own bound is abandoned without ever running.
TEST(BackgroundExchange, TheNextWorkWaitsForTheAbandonedOneToEnd) {
    BackgroundExchange exchange(100ms);
    std::atomic<bool> firstRuns = true;
    bool done = false;
    exchange.start(
        [&] {
            std::this_thread::sleep_for(1600ms);
            firstRuns = false;
        },
        [&](const QString&) { done = true; }, QStringLiteral("abandonnée"));
    longestStall(done);
    ASSERT_TRUE(firstRuns);

    done = false;
    std::atomic<bool> overlapped = false;
    std::atomic<bool> secondRan = false;
    QString error = QStringLiteral("not called");
    ASSERT_TRUE(exchange.start(
        [&] {
            overlapped = firstRuns.load();
            secondRan = true;
        },
        [&](const QString& text) {
            error = text;
            done = true;
        },
        QStringLiteral("abandonnée")));
    EXPECT_TRUE(exchange.busy());
    EXPECT_LT(longestStall(done), 100);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(overlapped);

    done = false;
    exchange.start([] { std::this_thread::sleep_for(2500ms); },
                   [&](const QString&) { done = true; }, QStringLiteral("abandonnée"));
    longestStall(done);
    done = false;
    secondRan = false;
    exchange.start([&] { secondRan = true; },
                   [&](const QString& text) {
                       error = text;
                       done = true;
                   },
                   QStringLiteral("attente trop longue"));
    longestStall(done);
    EXPECT_EQ(error, QStringLiteral("attente trop longue"));
    EXPECT_FALSE(secondRan);
    // The waiting work never runs, even once the abandoned one has ended.
    done = false;
    QTimer::singleShot(600, [&] { done = true; });
    longestStall(done);
    EXPECT_FALSE(secondRan);
}
