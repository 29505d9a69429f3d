/*
 * Checks how RemoteSettings merges the shipped file with the one in the data directory, and what
 * is left when either is absent or faulty. Each test writes files into a RemoteDirs, calls Load
 * and reads back through the typed getters, where the default passed in reveals a key that is
 * missing or of another kind. The loaded values are process-wide, so both tests end with Clear.
 */
#include "platform/device/RemoteSettings.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/ExpectErrors.h"
#include "support/TempDir.h"

namespace {

// content/ and data/ side by side, as the game sees them.
struct RemoteDirs {
    // Must stay the first member: the two paths are initialised from it, in declaration order.
    TempDir root;
    std::filesystem::path content = root / "content";
    std::filesystem::path data = root / "data";
    // Opening an output stream does not create directories, so both have to exist before a file is
    // written.
    RemoteDirs() {
        std::filesystem::create_directories(content);
        std::filesystem::create_directories(data);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before Load
    // reads it.
    void Shipped(const std::string& json) const { std::ofstream(content / "remote_config.json") << json; }
    void Override(const std::string& json) const { std::ofstream(data / "remote_config.json") << json; }
};

}  // namespace

TEST(RemoteSettings, DataDirectoryOverridesTheShippedValuesKeyByKey) {
    RemoteDirs dirs;
    dirs.Shipped(
        R"({"AdPriority0": 1, "AdPriority1": 2, "CB_promotion": true, "house": "grayport", "ratio": 0.5})");
    // Replaces two shipped keys and adds one, so the checks can tell a kept key (AdPriority0) from
    // a replaced one (AdPriority1, 2 to 5) and an added one (extra).
    dirs.Override(R"({"AdPriority1": 5, "CB_promotion": false, "extra": 7})");
    int updates = 0;
    const int token = RemoteSettings::AddUpdatedListener([&] { ++updates; });
    LogCapture log;
    RemoteSettings::Load(dirs.content, dirs.data);

    // Two files were read, but the listener is told once per Load.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority0", -1), 1);
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority1", -1), 5);
    // The default is the opposite of the expected value, so a failed lookup would show.
    EXPECT_FALSE(RemoteSettings::GetBool("CB_promotion", true));
    EXPECT_EQ(RemoteSettings::GetInt("extra"), 7);
    EXPECT_EQ(RemoteSettings::GetString("house"), "grayport");
    EXPECT_EQ(RemoteSettings::GetFloat("ratio"), 0.5f);
    EXPECT_EQ(RemoteSettings::GetFloat("AdPriority0"), 1.0f);  // an int reads as a float
    // No other conversions: a missing key or another kind is the default.
    EXPECT_EQ(RemoteSettings::GetInt("ratio", -1), -1);
    EXPECT_EQ(RemoteSettings::GetInt("CB_promotion", -1), -1);
    EXPECT_TRUE(RemoteSettings::GetBool("AdPriority0", true));
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority4", 3), 3);
    EXPECT_FALSE(RemoteSettings::HasKey("AdPriority4"));

    // A second load replaces the first: the override is gone.
    std::filesystem::remove(dirs.data / "remote_config.json");
    RemoteSettings::Load(dirs.content, dirs.data);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(RemoteSettings::GetInt("AdPriority1"), 2);
    EXPECT_FALSE(RemoteSettings::HasKey("extra"));
    // The listener refers to the local `updates` and must not outlive it.
    RemoteSettings::RemoveUpdatedListener(token);
    RemoteSettings::Clear();
}

TEST(RemoteSettings, ABrokenFileIsNamedOnceAndTheOtherFileStillCounts) {
    struct Case {
        const char* name;
        const char* shipped;   // null: absent
        const char* override;  // null: absent
        const char* blamed;    // file the error line names, or null for no error
        int adPriority0;
        int adPriority1;
    };
    // A file that does not parse is dropped whole, while a bad value in a readable file loses only
    // its own key. 4294967296 is 2 to the power 32, too large for a 32-bit int. A missing shipped
    // file is an error; a missing override is normal. -1 stands for a key that must be absent.
    const Case cases[] = {
        {"broken override", R"({"AdPriority0": 1, "AdPriority1": 2})", R"({"AdPriority1": )", "data", 1, 2},
        {"broken shipped file", R"({"AdPriority0": 1,,})", R"({"AdPriority1": 5})", "content", -1, 5},
        {"override not an object", R"({"AdPriority0": 1})", "[1, 2]", "data", 1, -1},
        {"nested value skipped", R"({"AdPriority0": {"a": 1}, "AdPriority1": 2})", nullptr, "content", -1, 2},
        {"int out of range skipped", R"({"AdPriority0": 4294967296, "AdPriority1": 2})", nullptr, "content",
         -1, 2},
        {"shipped file missing", nullptr, R"({"AdPriority0": 3})", "content", 3, -1},
        {"no override is fine", R"({"AdPriority0": 1})", nullptr, nullptr, 1, -1},
    };
    for (const auto& c : cases) {
        // New directories for each row, so a file marked absent cannot be left over from the row
        // before.
        RemoteDirs dirs;
        if (c.shipped) dirs.Shipped(c.shipped);
        if (c.override) dirs.Override(c.override);
        LogCapture log;
        ExpectErrors expected(c.blamed ? std::vector<std::string>{"remote configuration"}
                                       : std::vector<std::string>{});
        RemoteSettings::Load(dirs.content, dirs.data);
        EXPECT_EQ(RemoteSettings::GetInt("AdPriority0", -1), c.adPriority0) << c.name;
        EXPECT_EQ(RemoteSettings::GetInt("AdPriority1", -1), c.adPriority1) << c.name;
        if (!c.blamed) {
            EXPECT_EQ(log.ErrorCount(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(log.ErrorCount(), 1) << c.name;
        // Comparing with a std::string compares the text; two plain char pointers would compare
        // addresses. Both files have the same name, so the full path is what tells which one was
        // blamed.
        const auto file = (c.blamed == std::string("data") ? dirs.data : dirs.content) / "remote_config.json";
        EXPECT_TRUE(log.Has(file.string())) << c.name << ": " << log.lines()[0].text;
    }
    RemoteSettings::Clear();
}
