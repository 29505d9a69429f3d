#include "platform/device/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/QualitySettings.h"
#include "support/ExpectErrors.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Points PATH at one directory for the life of the object.
class ScopedPath {
public:
    // Replaces PATH outright rather than adding to it, so an xdg-open installed on the machine
    // cannot be found by accident.
    explicit ScopedPath(const fs::path& dir) {
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* p = std::getenv("PATH")) saved_ = p;
        ::setenv("PATH", dir.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

// Stands in for xdg-open: writes its argument count and arguments, one a line, to `out`.
void WriteFakeOpener(const TempDir& bin, const fs::path& out) {
    // The script writes under a .tmp name and then renames it, so whoever sees `out` exist sees it
    // complete. /bin/mv is an absolute path because PATH holds only the test's directory when the
    // script runs. printf repeats its format for each argument, which puts the count and every
    // argument on lines of their own.
    bin.Write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out.string() + ".tmp'\n/bin/mv '" +
                              out.string() + ".tmp' '" + out.string() + "'\n");
    // Launching the script by name needs the execute bit.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
}

}  // namespace

TEST(OpenURL, OpensOnlyHttpsAndMarketLinks) {
    ExpectErrors expected{"OpenURL refused"};
    std::vector<std::string> opened;
    Application::SetUrlOpenerForTests([&](const std::string& url) { opened.push_back(url); });
    // The refused rows include near misses of the accepted form: no host, no `//`, a leading
    // space, an inner space, a newline. The upper-case row shows that the scheme is matched
    // without regard to case, while the link itself must arrive unchanged.
    const std::pair<std::string, bool> cases[] = {
        {"https://grayport.example/apps?id=com.grayport.game", true},
        {"HTTPS://grayport.example/", true},
        {"market://details?id=com.grayport.game", true},
        {"market://dev?id=Grayport+Studio", true},
        {"http://grayport.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"itms-apps://itunes.apple.com/app/id1", false},
        {"mailto:someone@grayport.example", false},
        {"https://", false},
        {"https:grayport.example", false},
        {" https://grayport.example/", false},
        {"https://grayport.example/a b", false},
        {"https://grayport.example/\n--help", false},
        {"", false},
    };
    for (const auto& [url, allowed] : cases) {
        // The list is emptied and the log capture renewed for each row, so the counts below belong
        // to one link.
        opened.clear();
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(url), allowed) << url;
        if (allowed) {
            EXPECT_EQ(opened, std::vector<std::string>{url});
            EXPECT_EQ(log.ErrorCount(), 0) << url;
        } else {
            EXPECT_TRUE(opened.empty()) << url;
            // An ASSERT, because the next check reads the first log line and needs it to exist.
            // That check matters most for the link with a newline in it, which must not turn one
            // error into two lines.
            ASSERT_EQ(log.ErrorCount(), 1) << url;
            EXPECT_EQ(log.lines()[0].text.find('\n'), std::string::npos) << "the error line was split";
        }
    }
    // The callback holds a reference to the local `opened`, so it has to be dropped before the
    // test returns. An empty function brings back the xdg-open launch.
    Application::SetUrlOpenerForTests({});
}

// The link uses `${IFS}` where a shell command would need a space, because OpenURL refuses links
// that contain real spaces and nothing would be launched.
TEST(OpenURL, HandsTheLinkToXdgOpenAsOneArgumentWithoutAShell) {
    TempDir bin, work;
    const fs::path out = work / "args";
    WriteFakeOpener(bin, out);
    // Each of these would run a command if the link ever passed through a shell.
    const std::string url = "https://grayport.example/a;touch${IFS}" + (work / "p1").string() +
                            "&b=$(touch${IFS}" + (work / "p2").string() + ")|`touch${IFS}" +
                            (work / "p3").string() + "`'\"<>";
    Application::SetUrlOpenerForTests({});
    {
        ScopedPath path(bin.path());
        LogCapture log;
        EXPECT_TRUE(Application::OpenURL(url));
        EXPECT_EQ(log.ErrorCount(), 0);
    }
    // The opener is a separate process and may still be running when OpenURL returns, so the test
    // polls for its file. The limit turns an opener that never ran into a failed comparison
    // instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The leading 1 is the script's argument count: the link came through whole, quotes and dollar
    // signs included.
    EXPECT_EQ(TempDir::Read(out), "1\n" + url + "\n");
    // p1, p2 and p3 would be created by the `;`, the `$(...)` and the backtick parts of the link
    // respectively.
    for (const char* f : {"p1", "p2", "p3"}) EXPECT_FALSE(fs::exists(work / f)) << f;
}

TEST(OpenURL, MissingOpenerGivesOneErrorLine) {
    ExpectErrors expected{"starting xdg-open failed"};
    TempDir empty;
    Application::SetUrlOpenerForTests({});
    // With an empty directory as PATH there is no xdg-open to start, and the caller must learn
    // that from the return value, not just from the log.
    ScopedPath path(empty.path());
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://grayport.example/"));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("xdg-open"));
}

// One project.json and what Configure must make of it. `identifier` is the expected result, so it
// holds the default wherever the file gives no usable one; `qualityLevels` is the expected table
// size, 3 for the built-in table.
struct ProjectCase {
    const char* name;
    const char* file;  // null: no project.json
    const char* identifier;
    int errors;
    size_t qualityLevels;
};

class ApplicationConfigure : public testing::TestWithParam<ProjectCase> {};

TEST_P(ApplicationConfigure, ReadsTheIdentifierOrFallsBackWithOneError) {
    ExpectErrors expected(GetParam().errors ? std::vector<std::string>{"project.json"}
                                            : std::vector<std::string>{});
    const auto& c = GetParam();
    TempDir content;
    if (c.file) content.Write("project.json", c.file);
    LogCapture log;
    Application::Configure(content.path());
    EXPECT_EQ(Application::identifier, c.identifier);
    EXPECT_EQ(log.ErrorCount(), c.errors);
    EXPECT_EQ(QualitySettings::levels().size(), c.qualityLevels);
    Application::identifier = Application::kDefaultIdentifier;
    QualitySettings::ResetToDefaults();
}

// A fault spoils only the setting it touches: BadQualityTable keeps the identifier from the file
// and falls back to the three built-in levels. The names become part of the test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Application, ApplicationConfigure,
    testing::Values(ProjectCase{"Good", R"({"applicationIdentifier": "com.grayport.city"})",
                                "com.grayport.city", 0, 3},
                    ProjectCase{"WithQualityLevels",
                                R"({"applicationIdentifier": "com.grayport.city",
                        "qualityLevels": [{"name": "Potato", "drawDistance": 80, "shadows": "off"},
                                          {"name": "Fine", "resolutionScale": 1}]})",
                                "com.grayport.city", 0, 2},
                    ProjectCase{"MissingFile", nullptr, "com.grayport.game", 1, 3},
                    ProjectCase{"BrokenJson", R"({"applicationIdentifier": )", "com.grayport.game", 1, 3},
                    ProjectCase{"NotAnObject", R"(["com.grayport.city"])", "com.grayport.game", 1, 3},
                    ProjectCase{"NoIdentifier", R"({"physicsLayers": []})", "com.grayport.game", 1, 3},
                    ProjectCase{"IdentifierWithShellCharacters",
                                R"({"applicationIdentifier": "com.x;rm -rf"})", "com.grayport.game", 1, 3},
                    ProjectCase{"BadQualityTable",
                                R"({"applicationIdentifier": "com.grayport.city",
                        "qualityLevels": [{"name": "Low", "shadows": "ultra"}]})",
                                "com.grayport.city", 1, 3}),
    [](const testing::TestParamInfo<ProjectCase>& info) { return std::string(info.param.name); });

TEST(Application, ConfigureFromParsedSettingsIsQuietWhenTheFileWasAlreadyReported) {
    ExpectErrors expected{"\"applicationIdentifier\" is missing"};
    LogCapture log;
    Application::Configure(nlohmann::json::object());  // what a missing or broken project.json leaves
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(Application::identifier, Application::kDefaultIdentifier);
    // Unlike the empty object above, this one has content but no identifier, so it is the call
    // that logs. The count of 1 also confirms that the first call added nothing.
    Application::Configure(nlohmann::json::parse(R"({"layers": {}})"));
    EXPECT_EQ(log.ErrorCount(), 1);
    Application::Configure(nlohmann::json::parse(R"({"applicationIdentifier": "com.grayport.city"})"));
    EXPECT_EQ(Application::identifier, "com.grayport.city");
    Application::identifier = Application::kDefaultIdentifier;
}

TEST(Reachability, FollowsTheDefaultRouteOfAnInterfaceThatIsUp) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    auto route = [](const char* iface, const char* dest, const char* flags, const char* mask) {
        return std::string(iface) + "\t" + dest + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask +
               "\t0\t0\t0\n";
    };
    const std::string lanDefault = route("eth0", "00000000", "0003", "00000000");
    const std::string lanSubnet = route("eth0", "000200C0", "0001", "00FFFFFF");
    const std::string modemDefault = route("wwan0", "00000000", "0003", "00000000");
    struct Case {
        const char* name;
        std::string routes;
        bool up;
        NetworkReachability expected;
    };
    // A row counts only if it is a default route, is flagged up and belongs to an interface that
    // is up and not loopback. The mixed case lists the modem first and still expects the local
    // network, so table order does not decide.
    const Case cases[] = {
        {"lan default route", lanDefault + lanSubnet, true,
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"interface down", lanDefault, false, NetworkReachability::NotReachable},
        {"subnet only", lanSubnet, true, NetworkReachability::NotReachable},
        {"route not up", route("eth0", "00000000", "0002", "00000000"), true,
         NetworkReachability::NotReachable},
        {"loopback only", route("lo", "00000000", "0003", "00000000"), true,
         NetworkReachability::NotReachable},
        {"modem", modemDefault, true, NetworkReachability::ReachableViaCarrierDataNetwork},
        {"modem and lan", modemDefault + lanDefault, true, NetworkReachability::ReachableViaLocalAreaNetwork},
        {"empty table", "", true, NetworkReachability::NotReachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Application::ReachabilityFromRoutes(header + c.routes, [&](const std::string&) { return c.up; }),
            c.expected)
            << c.name;

    Application::SetReachabilityForTests(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    // Removes the forced value so that it cannot reach later tests.
    Application::SetReachabilityForTests(std::nullopt);
}
