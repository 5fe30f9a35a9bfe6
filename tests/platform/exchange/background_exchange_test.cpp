// Blocking work on a worker thread: the event loop ticks on meanwhile, and
// the end comes back on the loop's thread, abandoned past its bound. The
// works wait at gates that the test opens, so that each lasts exactly as
// long as the case needs, however loaded the machine.

#include "platform/exchange/background_exchange.h"
#include "tests/support/gate.h"
#include "tests/support/machine_load.h"
#include "tests/support/wait_for.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// The end of one work as the exchange gave it.
struct End {
    bool came = false;
    QString error = QStringLiteral("not called");
    int calls = 0;
    BackgroundExchange::Done done() {
        return [this](const QString& text) {
            came = true;
            error = text;
            ++calls;
        };
    }
};

} // namespace

TEST(BackgroundExchange, TheLoopTicksOnAndTheEndComesBackOnItsThread) {
    BackgroundExchange exchange(60s);
    // The work lasts until the loop has ticked: a work that held the loop
    // would wait for that tick in vain.
    Gate ticked;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { ticked.open(); });
    probe.start(10);
    std::atomic<bool> tickSeen = false;
    End end;
    QThread* endedOn = nullptr;
    ASSERT_TRUE(exchange.start([&] { tickSeen = ticked.wait(); },
                               [&](const QString& text) {
                                   end.done()(text);
                                   endedOn = QThread::currentThread();
                               },
                               QStringLiteral("abandoned")));
    EXPECT_TRUE(exchange.busy());
    EXPECT_FALSE(exchange.start([] {}, [](const QString&) {}, {})); // one at a time
    ASSERT_TRUE(waitFor([&] { return end.came; }));
    EXPECT_TRUE(tickSeen);
    EXPECT_TRUE(end.error.isEmpty()) << end.error.toStdString();
    EXPECT_EQ(endedOn, QThread::currentThread());
    EXPECT_FALSE(exchange.busy());

    End failed;
    ASSERT_TRUE(
        exchange.start([] { throw std::runtime_error("connexion refusée"); }, failed.done(), {}));
    ASSERT_TRUE(waitFor([&] { return failed.came; }));
    EXPECT_EQ(failed.error, QStringLiteral("connexion refusée"));
}

// A work held past its bound is given up while it still runs; its own end,
// when it comes, is dropped: the next work, which waits for that end, shows
// when it came. The bound is the machine's load allowance, within which that
// end comes back however late the thread runs.
TEST(BackgroundExchange, AWorkPastItsBoundIsAbandonedAsFailed) {
    BackgroundExchange exchange(kLoadAllowance);
    Gate release;
    std::atomic<bool> workEnded = false;
    End abandoned;
    exchange.start(
        [&] {
            release.wait();
            workEnded = true;
        },
        abandoned.done(), QStringLiteral("pas de réponse"));
    ASSERT_TRUE(waitFor([&] { return abandoned.came; }));
    EXPECT_EQ(abandoned.error, QStringLiteral("pas de réponse"));
    EXPECT_FALSE(workEnded);
    EXPECT_FALSE(exchange.busy());

    release.open();
    ASSERT_TRUE(waitFor([&] { return workEnded.load(); }));
    End next;
    ASSERT_TRUE(exchange.start([] {}, next.done(), QStringLiteral("attente trop longue")));
    ASSERT_TRUE(waitFor([&] { return next.came; }));
    EXPECT_TRUE(next.error.isEmpty()) << next.error.toStdString();
    EXPECT_EQ(abandoned.calls, 1);
}

// The next work of an exchange whose abandoned work still runs waits for it
// to end, without holding the loop, then runs; and one whose wait outlasts
// its own bound is abandoned without ever running. The bound is the
// machine's load allowance, as above.
TEST(BackgroundExchange, TheNextWorkWaitsForTheAbandonedOneToEnd) {
    BackgroundExchange exchange(kLoadAllowance);
    Gate releaseFirst;
    std::atomic<bool> firstRuns = true;
    End first;
    exchange.start(
        [&] {
            releaseFirst.wait();
            firstRuns = false;
        },
        first.done(), QStringLiteral("abandonnée"));
    ASSERT_TRUE(waitFor([&] { return first.came; }));

    std::atomic<bool> overlapped = false;
    std::atomic<bool> secondRan = false;
    End second;
    ASSERT_TRUE(exchange.start(
        [&] {
            overlapped = firstRuns.load();
            secondRan = true;
        },
        second.done(), QStringLiteral("abandonnée")));
    EXPECT_TRUE(exchange.busy());
    // start() has returned while the first work still runs: it did not wait.
    EXPECT_TRUE(firstRuns);
    releaseFirst.open();
    ASSERT_TRUE(waitFor([&] { return second.came; }));
    EXPECT_TRUE(second.error.isEmpty()) << second.error.toStdString();
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(overlapped);

    Gate releaseThird;
    std::atomic<bool> thirdEnded = false;
    End third;
    exchange.start(
        [&] {
            releaseThird.wait();
            thirdEnded = true;
        },
        third.done(), QStringLiteral("abandonnée"));
    ASSERT_TRUE(waitFor([&] { return third.came; }));
    std::atomic<bool> fourthRan = false;
    End fourth;
    exchange.start([&] { fourthRan = true; }, fourth.done(), QStringLiteral("attente trop longue"));
    ASSERT_TRUE(waitFor([&] { return fourth.came; }));
    EXPECT_EQ(fourth.error, QStringLiteral("attente trop longue"));
    EXPECT_FALSE(fourthRan);

    // The waiting work never runs, even once the abandoned one has ended:
    // the fifth runs only after that end was taken.
    releaseThird.open();
    ASSERT_TRUE(waitFor([&] { return thirdEnded.load(); }));
    End fifth;
    exchange.start([] {}, fifth.done(), QStringLiteral("attente trop longue"));
    ASSERT_TRUE(waitFor([&] { return fifth.came; }));
    EXPECT_TRUE(fifth.error.isEmpty()) << fifth.error.toStdString();
    EXPECT_FALSE(fourthRan);
}

// A work that waited for an abandoned one has its whole bound once it runs:
// its own time-outs count from there, and it is not given up while it runs
// within them. The first work ends halfway through the second's wait, and
// the second runs on past the moment when a bound counted from its start
// would have given it up. Both margins are wider than the machine's load
// allowance, however early or late the coarse backstop ticks (5 %).
TEST(BackgroundExchange, AWorkThatWaitedHasItsWholeBoundOnceItRuns) {
    constexpr std::chrono::milliseconds kGivenUp = 13s; // the bound and 1 s
    // The first's end comes 45 % of it before the backstop set at the start,
    // the second's 40 % before the one set when it ran.
    static_assert(kGivenUp * 4 / 10 > kLoadAllowance);
    BackgroundExchange exchange(kGivenUp - 1s);
    Gate releaseFirst;
    End first;
    exchange.start([&] { releaseFirst.wait(); }, first.done(), QStringLiteral("abandonnée"));
    ASSERT_TRUE(waitFor([&] { return first.came; }));

    std::atomic<bool> secondRuns = false;
    Gate releaseSecond;
    End second;
    ASSERT_TRUE(exchange.start(
        [&] {
            secondRuns = true;
            releaseSecond.wait();
        },
        second.done(), QStringLiteral("abandonnée")));
    QTimer::singleShot(kGivenUp / 2, Qt::PreciseTimer, &exchange, [&] { releaseFirst.open(); });
    // Qt runs its timers in the order they fall due: a backstop set at the
    // start would have ticked before this.
    bool checked = false;
    bool runningThen = false;
    bool givenUpThen = true;
    QTimer::singleShot(kGivenUp * 21 / 20, Qt::PreciseTimer, &exchange, [&] {
        checked = true;
        runningThen = secondRuns;
        givenUpThen = second.came;
        releaseSecond.open();
    });
    ASSERT_TRUE(waitFor([&] { return checked && second.came; }));
    EXPECT_TRUE(runningThen);
    EXPECT_FALSE(givenUpThen);
    EXPECT_TRUE(second.error.isEmpty()) << second.error.toStdString();
}
