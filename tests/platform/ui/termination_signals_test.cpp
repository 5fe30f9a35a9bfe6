#include "platform/ui/termination_signals.h"
#include "tests/support/wait_for.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>

namespace {

// A second instance while one lives is refused, and the refusal leaves the
// living one hearing the signals: were its handlers or its socket pair
// disturbed, the signal would end the test program or reach no one.
TEST(TerminationSignals, ASecondOneWhileOneLivesIsRefusedAndTheFirstStillHears) {
    int heard = 0;
    const TerminationSignals first([&heard] { ++heard; });
    try {
        const TerminationSignals second([] {});
        FAIL() << "a second instance was made";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "Signaux d'arrêt déjà suivis : un seul TerminationSignals à la fois");
    }
    ::raise(SIGTERM);
    EXPECT_TRUE(waitFor([&heard] { return heard == 1; }));
}

TEST(TerminationSignals, AnotherMayBeMadeOnceTheFirstIsGone) {
    std::optional<TerminationSignals> first;
    first.emplace([] {});
    first.reset();
    int heard = 0;
    const TerminationSignals next([&heard] { ++heard; });
    ::raise(SIGINT);
    EXPECT_TRUE(waitFor([&heard] { return heard == 1; }));
}

} // namespace
