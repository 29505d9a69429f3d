// The log's listeners and capture used from several threads at once, as the settings store's writer
// thread logs while the game thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

// Four threads log 500 lines each, and the wait below ends only once the capture has counted all
// 2,000.
TEST(LogThreadsTest, EveryLineFromEveryThreadReachesACapture) {
    LogCapture log;
    constexpr int threads = 4, lines = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < lines; ++i) Debug::Log("worker ", t, " line ", i);
        });
    // Reading while they write is safe.
    while (log.Count("worker") < threads * lines) {
        // A copy taken while the workers write may be short, but it can't exceed 2,000 lines.
        auto copy = log.Lines();
        EXPECT_LE(copy.size(), static_cast<size_t>(threads * lines));
        std::this_thread::yield();
    }
    for (auto& w : workers) w.join();
    // Count matches part of a line, yet this text fits just one: the numbers stop at 499, so no
    // longer number contains it.
    EXPECT_EQ(log.Count("worker 3 line 499"), 1);
    EXPECT_EQ(log.Lines().size(), static_cast<size_t>(threads * lines));
}

TEST(LogThreadsTest, AListenerThatLogsIsHeardAfterTheLineItHeard) {
    LogCapture log;
    // The comparison keeps the echo from answering itself without end.
    const int token = Debug::AddListener([](LogType, std::string_view line) {
        if (line == "outer") Debug::Log("echo of outer");
    });
    Debug::Log("outer");
    Debug::RemoveListener(token);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "outer");
    EXPECT_EQ(lines[1].text, "echo of outer");
}

TEST(LogThreadsTest, ListenersThatLogOnTwoThreadsDoNotWaitOnEachOther) {
    // Each listener answers a line by logging: if a listener's line were handed out while the listener
    // still ran, two threads could each hold one listener and wait for the other's.
    std::atomic<int> heard{0};
    // Only a ping is answered, so each ping yields exactly one pong from each listener and the
    // exchange ends.
    auto answer = [&heard](LogType, std::string_view line) {
        ++heard;
        if (line.starts_with("ping")) Debug::Log("pong");
    };
    const int a = Debug::AddListener(answer), b = Debug::AddListener(answer);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([] {
            for (int i = 0; i < 300; ++i) Debug::Log("ping");
        });
    for (auto& w : workers) w.join();
    Debug::RemoveListener(a);
    Debug::RemoveListener(b);
    // 1,200 pings and 2,400 pongs, each heard by both listeners.
    EXPECT_EQ(heard.load(), 2 * (1200 + 2400));
}

TEST(LogThreadsTest, ARemovedListenerIsNeverCalledAgain) {
    std::atomic<bool> stop{false};
    std::thread writer([&stop] {
        while (!stop) Debug::Log("background line");
    });
    for (int round = 0; round < 200; ++round) {
        // The listener shares ownership of both values, so even a call after the round has ended
        // would touch live memory.
        auto gone = std::make_shared<std::atomic<bool>>(false);
        auto late = std::make_shared<std::atomic<int>>(0);
        const int token = Debug::AddListener([gone, late](LogType, std::string_view) {
            // The flag goes up only after RemoveListener has returned, so this counts only calls
            // still running or begun after the removal.
            if (*gone) ++*late;
        });
        std::this_thread::yield();
        Debug::RemoveListener(token);
        *gone = true;
        // Gives the writer thread a chance to log more lines before the count is read.
        for (int i = 0; i < 3; ++i) std::this_thread::yield();
        ASSERT_EQ(late->load(), 0) << "round " << round;
    }
    stop = true;
    writer.join();
}

TEST(LogThreadsTest, AListenerMayRemoveItselfOrAddAnother) {
    LogCapture log;
    int token = 0, extra = 0, calls = 0;
    // The listener changes the listener list from inside its own call. It reads token by
    // reference, which is already assigned when the first line is logged.
    token = Debug::AddListener([&](LogType, std::string_view) {
        ++calls;
        Debug::RemoveListener(token);
        extra = Debug::AddListener([](LogType, std::string_view) {});
    });
    Debug::Log("first");
    Debug::Log("second");
    Debug::RemoveListener(extra);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("second"), 1);
}

TEST(LogThreadsTest, AListenerThatThrowsDoesNotSilenceTheLinesAfterIt) {
    const int token = Debug::AddListener([](LogType, std::string_view line) {
        if (line == "fragile") {
            // Logged from inside a listener, this line is still waiting when the throw unwinds the
            // delivery; the next Debug::Log must work all the same.
            Debug::Log("queued while the listener ran");
            throw std::runtime_error("listener broke");
        }
    });
    EXPECT_THROW(Debug::Log("fragile"), std::runtime_error);
    Debug::RemoveListener(token);
    // Created after the throw, so it shows that delivery has recovered for a listener added later.
    LogCapture log;
    Debug::Log("the next line");
    EXPECT_EQ(log.Count("the next line"), 1);
}
