// The classes later subsystems build are reached by name in one place only, and only while they do
// not exist. This executable holds no stand-ins: the registry knows exactly the game's classes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

#include "platform/core/TypeInfo.h"
#include "state/MissionsPort.h"
#include "state/PendingClasses.h"

namespace {

// Once a pending class is registered, its typed header must call it directly and its entry must go:
// a call by name that still compiles would fail silently the day the names drift apart.
TEST(PendingClasses, NoPendingClassIsRegisteredWhileItsCallsGoByName) {
    std::cout << "still reached by name until their classes exist:\n";
    for (const PendingEntry& entry : Pending::Entries()) {
        std::cout << "  " << entry.type << "." << entry.name << "  (" << entry.header << ")\n";
        EXPECT_EQ(TypeRegistry::Find(entry.type), nullptr)
            << entry.type << " is registered now: let " << entry.header << " call its " << entry.name
            << " directly and remove the entry from state/PendingClasses";
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GP_SOURCE_DIR) / "src" / entry.header))
            << entry.header << " (the typed functions of " << entry.type << ") is missing";
    }
}

// Game code reaches other classes through their headers; only the pending helper, the engine's own
// reflection, the animation events of scene data and the scenario runner's commands go by name.
TEST(PendingClasses, NoGameCodeCallsAnotherClassByName) {
    const std::filesystem::path src = std::filesystem::path(GP_SOURCE_DIR) / "src";
    const std::regex byName(R"(SendMessage\(|FindSceneInstance|CallSceneInstance|GetComponent\(")");
    for (const auto& file : std::filesystem::recursive_directory_iterator(src)) {
        if (!file.is_regular_file()) continue;
        const std::string rel = std::filesystem::relative(file.path(), src).generic_string();
        if (rel.starts_with("platform/core/") || rel == "platform/anim/Timeline.cpp" ||
            rel == "state/PendingClasses.cpp")
            continue;
        std::ifstream in(file.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            EXPECT_FALSE(std::regex_search(line, byName))
                << "src/" << rel << ":" << number << " reaches a class by name: " << line;
    }
}

// The hero and the bootstrap reach missions through the port; a build that lost the hooks would
// drop every achievement report and the guide arrow without a word.
TEST(PendingClasses, MissionsFillsThePortsHooks) {
    EXPECT_NE(MissionsPort::hooks().addAchievement, nullptr);
    EXPECT_NE(MissionsPort::hooks().arrowOn, nullptr);
    EXPECT_NE(MissionsPort::hooks().setArrowTarget, nullptr);
}

}  // namespace
