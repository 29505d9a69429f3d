/*
 * Gives tests of the executable a small game to run and a way to read the result. SetUp writes the
 * content tree, the run helpers pass arguments to an App inside the test process, and the exit
 * code and both output streams come back as a RunResult. Since the runs share the process with the
 * tests, static registrations outlive an App and are cleared in TearDown. All runs within one test
 * use the same two directories, so a later run meets the files an earlier one left.
 */
#pragma once
// A small game content tree and a data directory per test, and runs of the executable in-process.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/StateRecord.h"
#include "support/TempDir.h"

struct RunResult {
    // Stays at -1 until Main has returned its own code.
    int code = -1;
    std::string out;
    std::string err;
};

// Two build scenes: "First" (a root with Hero, an inactive Hidden, buttons Play and Locked) and
// "Second Scene"; one prefab.
inline void WriteGameContent(const TempDir& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    // The name given to layer 10 here is the one the Hero object refers to in the first scene, so
    // the two must be changed together.
    dir.Write("project.json",
              R"({"applicationIdentifier": "com.grayport.test", "layers": {"10": "PlayerParts"}})");
    dir.Write("remote_config.json", R"({"AdPriority0": 0})");
    dir.Write("build.json", R"({"scenes": [{"name": "First", "path": "scenes/first.json"},
                                           {"name": "Second Scene", "path": "scenes/second.json"}]})");
    // Besides Play, three buttons differ in one thing each: Hidden sits on an inactive object,
    // Locked has canClick false, and Off is a disabled component. Parents are given by id, not by
    // name, and each parent stands before its children.
    dir.Write("scenes/first.json", R"({"objects": [
        {"id": "root", "name": "Root"},
        {"id": "hero", "name": "Hero", "parent": "root", "tag": "Player", "layer": "PlayerParts",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
         "components": [{"type": "RunnerProbe"}]},
        {"id": "hidden", "name": "Hidden", "parent": "root", "active": false,
         "components": [{"type": "ProbeButton"}]},
        {"id": "play", "name": "Play", "components": [{"type": "ProbeButton"}]},
        {"id": "locked", "name": "Locked", "components": [{"type": "ProbeButton", "canClick": false}]},
        {"id": "off", "name": "Off", "components": [{"type": "ProbeButton", "enabled": false}]}
    ]})");
    // The id "root" is used in the first scene too; the names Root and Root2 tell the objects
    // apart in a test's output.
    dir.Write("scenes/second.json", R"({"objects": [
        {"id": "root", "name": "Root2"},
        {"id": "marker", "name": "Marker", "parent": "root", "transform": {"position": [0, 0, 5]}}
    ]})");
    dir.Write("prefabs/crate.json", R"({"objects": [
        {"id": "crate", "name": "Crate", "components": [{"type": "RunnerProbe", "speed": 2}]}
    ]})");
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override { WriteGameContent(content); }
    // The state record and the screenshot hook are static, and what a test registers may refer to
    // objects that end with it.
    void TearDown() override {
        StateRecord::Register("", {});  // nothing registered for the next test
        App::SetScreenshotHook({});
    }

    // Runs the executable's Main once in this process, with a new App and empty streams for each
    // call.
    RunResult RunArgs(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        RunResult r;
        {
            // The inner block destroys the App before the streams are read, so output written
            // during its shutdown is captured too. The streams are declared outside because the
            // App writes to them until then.
            App app(out, err);
            r.code = app.Main(args);
        }
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    std::vector<std::string> HeadlessArgs() const {
        return {"--headless", "--content", content.path().string(), "--data-dir", data.path().string()};
    }

    // The script goes into the content directory under a fixed name, so each call replaces the
    // script before it. Extra arguments come last, after the standard ones.
    RunResult RunScript(const std::string& script, const std::vector<std::string>& extra = {}) {
        content.Write("script.txt", script);
        auto args = HeadlessArgs();
        args.push_back("--script");
        args.push_back((content / "script.txt").string());
        args.insert(args.end(), extra.begin(), extra.end());
        return RunArgs(args);
    }

    // Separate directories keep what a run saves apart from the content it reads. The test
    // framework builds a new fixture for every test, so both start fresh each time.
    TempDir content;
    TempDir data;
};

// Passes when the text holds the part, and shows the whole text when it does not.
inline ::testing::AssertionResult Holds(const std::string& text, const std::string& part) {
    // The match is exact and case-sensitive, and an empty part is found in any text.
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" not found in:\n" << text;
}
