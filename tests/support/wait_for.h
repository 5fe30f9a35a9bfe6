#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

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
