/*
 * Checks every error line of the log against the substrings declared by the ExpectErrors scopes
 * alive at that moment. A scope enters itself in the one shared ErrorWatch when built and leaves
 * it when destroyed, reporting then what it required but never saw. A line that matches no scope
 * is kept while a test runs, and the test listener turns the kept lines into failures at the
 * test's end. Lines may come from any thread, so the scope list, the counts and the kept lines are
 * all guarded by the watch's mutex.
 */
#include "support/ExpectErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "platform/core/Log.h"

struct ErrorWatch {
    std::mutex mutex;
    // Not owned: a scope adds itself in its constructor and removes itself in its destructor.
    std::vector<ExpectErrors*> scopes;  // alive now, oldest first
    std::vector<std::string> unexpected;
    bool inTest = false;

    static ErrorWatch& Get() {
        static ErrorWatch w;
        return w;
    }

    void OnError(std::string_view line) {
        std::lock_guard lock(mutex);
        bool declared = false;
        // No early exit: a line counts for each matching substring in each scope, so "missing
        // asset 'car.png'" counts both for an outer "missing" and an inner "missing asset".
        for (ExpectErrors* scope : scopes)
            for (auto& [substring, n] : scope->seen_)
                if (line.find(substring) != std::string_view::npos) {
                    ++n;
                    declared = true;
                }
        if (!declared && inTest) unexpected.emplace_back(line);
    }
};

ExpectErrors::ExpectErrors(std::initializer_list<std::string> substrings, std::source_location where)
    : ExpectErrors(std::vector<std::string>(substrings), where, true) {}

ExpectErrors::ExpectErrors(const std::vector<std::string>& substrings, std::source_location where)
    : ExpectErrors(substrings, where, true) {}

ExpectErrors::ExpectErrors(const std::vector<std::string>& substrings, std::source_location where,
                           bool required)
    : where_(where), required_(required) {
    // Filled before the scope is entered in the watch, since another thread's line may be matched
    // against it straight after.
    for (auto& s : substrings) seen_.emplace_back(s, 0);
    auto& w = ErrorWatch::Get();
    std::lock_guard lock(w.mutex);
    w.scopes.push_back(this);
}

ExpectErrors::~ExpectErrors() {
    auto& w = ErrorWatch::Get();
    std::vector<std::string> missing;
    {
        // The missing substrings are only collected under the lock and reported after it is
        // released. An error line logged during the report would otherwise wait for a mutex its
        // own thread holds.
        std::lock_guard lock(w.mutex);
        std::erase(w.scopes, this);
        if (required_)
            for (auto& [substring, n] : seen_)
                if (n == 0) missing.push_back(substring);
    }
    for (auto& substring : missing)
        ADD_FAILURE_AT(where_.file_name(), static_cast<int>(where_.line()))
            << "an error line containing \"" << substring << "\" was expected but none was logged";
}

int ExpectErrors::Count(std::string_view substring) const {
    std::lock_guard lock(ErrorWatch::Get().mutex);
    // Compares whole strings, unlike the matching of lines: for a declared "disk full", asking for
    // "disk" is a failure and gives 0.
    for (auto& [s, n] : seen_)
        if (s == substring) return n;
    ADD_FAILURE() << "\"" << substring << "\" is not one of this scope's expected errors";
    return 0;
}

namespace {
class ErrorWatchListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        auto& w = ErrorWatch::Get();
        std::lock_guard lock(w.mutex);
        w.unexpected.clear();
        w.inTest = true;
    }
    // Runs before the result is printed, so a failure added here marks this test.
    void OnTestEnd(const ::testing::TestInfo&) override {
        auto& w = ErrorWatch::Get();
        std::vector<std::string> lines;
        {
            std::lock_guard lock(w.mutex);
            w.inTest = false;
            // Empties the shared list in the same locked step that ends the watching, so the
            // failures can be added without the lock.
            lines.swap(w.unexpected);
        }
        constexpr size_t shown = 10;
        for (size_t i = 0; i < lines.size() && i < shown; ++i)
            ADD_FAILURE() << "error line not declared with ExpectErrors: \"" << lines[i] << "\"";
        if (lines.size() > shown)
            ADD_FAILURE() << "and " << lines.size() - shown << " more undeclared error lines";
    }
};
}  // namespace

std::vector<std::string> testing_support::TakeUndeclaredErrors() {
    auto& w = ErrorWatch::Get();
    std::lock_guard lock(w.mutex);
    std::vector<std::string> lines;
    lines.swap(w.unexpected);
    return lines;
}

// To be called once: a second call would count each error line twice. Only the Error type is
// passed on, so warnings and plain text never reach the scopes. The listener belongs to GoogleTest
// once appended.
void testing_support::InstallErrorWatch() {
    Debug::AddListener([](LogType type, std::string_view line) {
        if (type == LogType::Error) ErrorWatch::Get().OnError(line);
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new ErrorWatchListener);
}
