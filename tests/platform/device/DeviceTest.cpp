/*
 * Checks quality levels, memory size, screen geometry, the keep-awake handler and ping. All but
 * Ping keep their state behind static members, so the tests start from known values and take back
 * their listeners, handlers and overrides. Ping is an object instead: its status is read right
 * after construction and then polled until it is done. Only the loopback ping and a few SystemInfo
 * reads depend on the machine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/Ping.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/device/SystemInfo.h"
#include "support/ExpectErrors.h"

TEST(QualitySettings, LevelsAreClampedAndEverySetReachesTheListeners) {
    QualitySettings::ResetToDefaults();
    std::vector<std::pair<int, bool>> heard;
    const int token = QualitySettings::AddChangeListener(
        [&](int level, bool expensive) { heard.emplace_back(level, expensive); });
    // Pairs of the level asked for and the level expected. Three built-in levels give the range 0
    // to 2, so -5 becomes 0 and 1000 becomes 2.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {1000, 2}};
    for (const auto& [asked, got] : cases) {
        heard.clear();
        QualitySettings::SetQualityLevel(asked, asked % 2 == 0);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), got) << asked;
        // One call for each set, even when the level stays the same, as when 0 follows -5. The
        // listener hears the clamped level, not the one asked for.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], std::make_pair(got, asked % 2 == 0));
    }
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Middle", "High"}));
    // The loop ended by asking for 1000, so the current level is 2, High.
    EXPECT_EQ(QualitySettings::current().shadows, ShadowQuality::Soft);

    // A shorter table from project.json moves the current level into range.
    QualitySettings::Configure(nlohmann::json::parse(R"({"qualityLevels": [{"name": "Only"}]})"),
                               "project.json");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::current().name, "Only");
    EXPECT_EQ(QualitySettings::current().drawDistance, 150.0f);  // the built-in level 0 fills the gaps

    // The listener refers to the local `heard`, so it must be gone before the test returns.
    QualitySettings::RemoveChangeListener(token);
    heard.clear();
    QualitySettings::SetQualityLevel(0);
    EXPECT_TRUE(heard.empty());
    QualitySettings::ResetToDefaults();
}

TEST(SystemInfo, MemorySizeIsMemTotalInMegabytes) {
    // The kB figure is divided by 1024 and the fraction dropped: 1537023 is one short of 1501 *
    // 1024, so it gives 1500. A missing field, a value that is no number, another unit or a longer
    // field name gives no result.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"MemTotal:        2097152 kB\nMemFree:  1 kB\n", 2048},
        {"MemTotal: 1537023 kB\n", 1500},  // rounded down
        {"MemFree: 5 kB\nMemTotal: 1025 kB\n", 1},
        {"MemFree: 5 kB\n", std::nullopt},
        {"MemTotal: lots\n", std::nullopt},
        {"MemTotal: 2048 MB\n", std::nullopt},
        {"XMemTotal: 2048 kB\n", std::nullopt},
    };
    for (const auto& [text, mb] : cases) EXPECT_EQ(SystemInfo::MemTotalMegabytes(text), mb) << text;

    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    SystemInfo::SetSystemMemorySizeForTests(1500);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1500);
    SystemInfo::SetSystemMemorySizeForTests(std::nullopt);
    EXPECT_FALSE(SystemInfo::operatingSystem().empty());
    EXPECT_FALSE(SystemInfo::deviceModel().empty());
}

TEST(Screen, SizeSetsTheSafeAreaAndBadSizesAreRefused) {
    ExpectErrors expected{"lies outside the screen", "refused; keeping"};
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1920, 1080));
    // The area is cut to the screen. It spans x from -10 to 1790 and y from 40 to 2040, so what
    // remains starts at 0, 40 and measures 1790 by 1040.
    Screen::SetSafeArea(Rect(-10, 40, 1800, 2000));
    EXPECT_EQ(Screen::safeArea(), Rect(0, 40, 1790, 1040));

    LogCapture log;
    // A zero side refuses the size as a whole; the full-screen area expected further down shows
    // that the height is still 1080.
    Screen::SetSize(0, 720);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Screen::width(), 1920);
    // Nothing of this area lies on the screen, so the result is the whole screen, not the area set
    // before.
    Screen::SetSafeArea(Rect(5000, 0, 10, 10));
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1920, 1080));
    Screen::SetSize(1280, 720);
}

TEST(Screen, SleepTimeoutDrivesTheKeepAwakeHandler) {
    std::vector<bool> calls;
    // Set before a handler exists, so the first `true` in the list can come only from installing
    // the handler.
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    Screen::SetKeepAwakeHandler([&](bool awake) { calls.push_back(awake); });
    Screen::sleepTimeout = SleepTimeout::SystemSetting;
    // A finite timeout counts as not keeping awake. The handler is called for each assignment, not
    // only on a change, hence two `false` entries in a row.
    Screen::sleepTimeout = 30;
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    EXPECT_EQ(calls, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(Screen::sleepTimeout, SleepTimeout::NeverSleep);
    Screen::SetKeepAwakeHandler({});
    Screen::sleepTimeout = SleepTimeout::SystemSetting;  // no handler: only stored
    EXPECT_EQ(calls.size(), 4u);
}

// Loopback only: these tests must never send anything off the machine.
TEST(Ping, LoopbackAnswersOrIsReportedUnavailableAtOnce) {
    LogCapture log;
    Ping ping("127.0.0.1");
    if (ping.status() == Ping::Status::Unavailable) {
        // The system forbids unprivileged ICMP sockets for this user: no worker, no wait.
        EXPECT_TRUE(ping.isDone());
        EXPECT_EQ(ping.time(), -1);
        EXPECT_NE(Ping::unavailableReason().find("ping_group_range"), std::string::npos)
            << Ping::unavailableReason();
        GTEST_SKIP() << "ICMP datagram sockets are not allowed here (net.ipv4.ping_group_range)";
    }
    // The wait is bounded, so a reply that never comes fails the status check instead of hanging
    // the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ping.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ping.status(), Ping::Status::Answered);
    EXPECT_GE(ping.time(), 0);
    EXPECT_LT(ping.time(), 1000);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(Ping, NotAnIpv4AddressIsUnavailableWithOneError) {
    ExpectErrors expected{"is not an IPv4 address"};
    LogCapture log;
    // A host name is refused even when it usually means loopback; the address must be numeric.
    Ping ping("localhost");
    EXPECT_EQ(ping.status(), Ping::Status::Unavailable);
    EXPECT_EQ(ping.time(), -1);
    EXPECT_EQ(log.ErrorCount(), 1);
}
