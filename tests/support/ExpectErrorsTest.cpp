// The expected-errors watch every test runs under.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Log.h"
#include "support/ExpectErrors.h"

using testing_support::TakeUndeclaredErrors;

TEST(ExpectErrorsTest, DeclaredLinesAreCountedFromAnyThreadAndOthersAreNot) {
    ExpectErrors expected{"disk full", "bad value"};
    Debug::LogError("settings: disk full while writing 'volume'");
    // Joined at once, so the other thread's line is certainly counted before the checks.
    std::thread([] { Debug::LogError("scene 'a.json': bad value in 'radius'"); }).join();
    Debug::LogError("settings: disk full again");
    // This line and the next contain declared substrings but aren't errors, so the counts stay at
    // 2 and 1.
    Debug::LogWarning("disk full (only a warning)");
    Debug::Log("bad value, as plain text");
    EXPECT_EQ(expected.Count("disk full"), 2);
    EXPECT_EQ(expected.Count("bad value"), 1);
    EXPECT_TRUE(TakeUndeclaredErrors().empty());
}

TEST(ExpectErrorsTest, AnUndeclaredLineIsHeldAgainstTheTest) {
    {
        ExpectErrors expected{"cannot open"};
        Debug::LogError("cannot open 'prefs.sqlite'");
    }
    Debug::LogError("cannot open 'prefs.sqlite' after its scope ended");
    std::thread([] { Debug::LogError("worker: write failed"); }).join();
    // Taking the lines also removes them from the watch, without which this test would fail at its
    // own end. The line logged inside the scope isn't among them.
    EXPECT_EQ(TakeUndeclaredErrors(),
              (std::vector<std::string>{"cannot open 'prefs.sqlite' after its scope ended",
                                        "worker: write failed"}));
}

TEST(ExpectErrorsTest, NestedScopesBothSeeTheirLines) {
    AllowErrors outer{"missing"};
    {
        ExpectErrors inner{"missing asset"};
        Debug::LogError("missing asset 'car.png'");
        EXPECT_EQ(inner.Count("missing asset"), 1);
    }
    // Only the outer scope is left to match this line. Its count is 2 because it also saw the one
    // logged inside the inner scope.
    Debug::LogError("missing button 'Jump'");
    EXPECT_EQ(outer.Count("missing"), 2);
    EXPECT_TRUE(TakeUndeclaredErrors().empty());
}

// A function of its own, so that the scope ends, and reports "never came", inside the statement
// that EXPECT_NONFATAL_FAILURE watches. That macro wants exactly one failure, which is why "came"
// is logged.
void ExpectOneThatComesAndOneThatDoesNot() {
    ExpectErrors expected{"came", "never came"};
    Debug::LogError("it came");
}
void AskForACountItDoesNotKeep() {
    ExpectErrors expected{"x"};
    // Satisfies the scope, leaving the unknown "y" as the single failure.
    Debug::LogError("x");
    expected.Count("y");
}

TEST(ExpectErrorsTest, AnExpectedLineThatNeverCameFailsButAnAllowedOneNeedNot) {
    EXPECT_NONFATAL_FAILURE(ExpectOneThatComesAndOneThatDoesNot(),
                            "an error line containing \"never came\" was expected but none was logged");
    { AllowErrors allowed{"may come"}; }
    EXPECT_NONFATAL_FAILURE(AskForACountItDoesNotKeep(), "\"y\" is not one of this scope's expected errors");
}
