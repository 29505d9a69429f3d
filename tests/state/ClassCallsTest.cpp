// Game classes reach one another through their typed headers, never by a type or method name in a
// string: a call by name that still compiles fails silently the day the names drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "state/MissionsPort.h"

namespace {

// Only the engine's own reflection, the animation events of scene data and the scenario runner's
// commands go by name.
TEST(ClassCalls, NoGameCodeCallsAnotherClassByName) {
    const std::filesystem::path src = std::filesystem::path(GP_SOURCE_DIR) / "src";
    const std::regex byName(R"(SendMessage\(|FindSceneInstance|CallSceneInstance|GetComponent\(")");
    for (const auto& file : std::filesystem::recursive_directory_iterator(src)) {
        if (!file.is_regular_file()) continue;
        const std::string rel = std::filesystem::relative(file.path(), src).generic_string();
        if (rel.starts_with("platform/core/") || rel == "platform/anim/Timeline.cpp") continue;
        std::ifstream in(file.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            EXPECT_FALSE(std::regex_search(line, byName))
                << "src/" << rel << ":" << number << " reaches a class by name: " << line;
    }
}

// The hero and the bootstrap reach missions through the port; a build that lost the hooks would
// drop every achievement report and the guide arrow without a word.
TEST(ClassCalls, MissionsFillsThePortsHooks) {
    EXPECT_NE(MissionsPort::hooks().addAchievement, nullptr);
    EXPECT_NE(MissionsPort::hooks().arrowOn, nullptr);
    EXPECT_NE(MissionsPort::hooks().setArrowTarget, nullptr);
}

}  // namespace
