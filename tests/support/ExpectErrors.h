#pragma once
// Error lines a test means to cause. Every test fails on an "error:" log line it did not declare:
//
//     ExpectErrors expected{"cannot open", "moved it to"};   // each must come at least once in this scope
//     AllowErrors allowed{"no sound device"};                // may come, need not
//
// A line is declared when it contains one of the substrings of a scope alive when it is logged (on any
// thread). Count() tells how many error lines so far contained a substring. Scopes declared in a test's
// body, fixture or helpers all count; lines logged outside any test (suite set-up) are not watched.
#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ExpectErrors {
public:
    ExpectErrors(std::initializer_list<std::string> substrings,
                 std::source_location where = std::source_location::current());
    // From a test case's table; an empty list declares nothing.
    explicit ExpectErrors(const std::vector<std::string>& substrings,
                          std::source_location where = std::source_location::current());
    ~ExpectErrors();
    ExpectErrors(const ExpectErrors&) = delete;
    ExpectErrors& operator=(const ExpectErrors&) = delete;

    int Count(std::string_view substring) const;

protected:
    ExpectErrors(const std::vector<std::string>& substrings, std::source_location where, bool required);

private:
    friend struct ErrorWatch;
    std::vector<std::pair<std::string, int>> seen_;
    std::source_location where_;
    bool required_;
};

class AllowErrors : public ExpectErrors {
public:
    AllowErrors(std::initializer_list<std::string> substrings,
                std::source_location where = std::source_location::current())
        : ExpectErrors(std::vector<std::string>(substrings), where, false) {}
    explicit AllowErrors(const std::vector<std::string>& substrings,
                         std::source_location where = std::source_location::current())
        : ExpectErrors(substrings, where, false) {}
};

namespace testing_support {
// Called once by the test entry: watches the log and fails a test on an undeclared error line.
void InstallErrorWatch();
// The undeclared error lines of the running test so far, which then no longer fail it (for the watch's
// own tests).
std::vector<std::string> TakeUndeclaredErrors();
}  // namespace testing_support
