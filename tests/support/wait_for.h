#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Runs the event loop until the condition holds, or fails after the time-out.
inline ::testing::AssertionResult waitFor(const std::function<bool()>& condition,
                                          int timeOutMs = 40000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeOutMs)
            return ::testing::AssertionFailure() << "not reached within " << timeOutMs << " ms";
        QTest::qWait(20);
    }
    return ::testing::AssertionSuccess();
}

// Runs the event loop until a timer set now for `span` has ticked, then
// delivers what the last ticks posted. Qt ticks its timers in the order
// they fall due, however late a loaded machine runs them, so every tick of
// the program's timers due within `span` has come first: a test shows with
// it that those ticks did nothing more, when it cannot watch the timer
// itself. Allow a coarse timer of the program its 5 % of slack.
inline ::testing::AssertionResult runTimersDueWithin(std::chrono::milliseconds span) {
    bool ticked = false;
    QTimer::singleShot(span, Qt::PreciseTimer, [&ticked] { ticked = true; });
    const ::testing::AssertionResult came =
        waitFor([&ticked] { return ticked; }, int(span.count()) + 40000);
    QCoreApplication::sendPostedEvents();
    return came;
}
