// The executable's command line, start-up and shut-down, and the content check, run in-process.
#include "AppFixture.h"

#include <algorithm>
#include <fstream>

#include "platform/device/SettingsStore.h"
#include "support/ExpectErrors.h"

namespace {

// Adds to the fixture a way to learn how many frames a finished run executed. The probe stores its
// update count as the application quits, so the count is in the data directory once RunArgs or
// RunScript has returned.
class AppRun : public AppFixture {
protected:
    // What RunnerProbe wrote in OnApplicationQuit, read back from the data directory.
    int ProbeUpdatesSaved() {
        // Call this after the run has ended: the data directory takes one open store at a time, as
        // ASecondCopyOnTheSameDataDirectoryIsRefused shows.
        auto r = SettingsStore::Open(data.path());
        EXPECT_TRUE(r.ok()) << r.message;
        // -1 stands for a store that did not open or a key that was not written. Real counts start
        // at 0, so it cannot pass for a run without frames.
        return r.ok() ? r.store->GetInt("probe.updates", -1) : -1;
    }
};

}  // namespace

TEST_F(AppRun, HelpAndBadFlags) {
    auto help = RunArgs({"--help"});
    EXPECT_EQ(help.code, 0);
    // The help text is searched for each name, so dropping or renaming one of these flags in the
    // help fails here.
    for (const char* flag :
         {"--headless", "--data-dir", "--content", "--scene", "--script", "--frames", "--fixed-dt", "--seed",
          "--screenshot", "--width", "--height", "--check-content", "--log-level"})
        EXPECT_TRUE(Holds(help.out, flag));
}

// Every refused flag gets one readable "error: " line naming the flag and, for numbers, the range
// in plain figures; the run stops with exit code 2 before anything starts.
TEST_F(AppRun, BadFlagsAreRefusedWithReadableErrors) {
    // The args go to the program as they stand. The message is a fragment looked for anywhere in
    // the error output, so a row may give just the start of the expected line when another row
    // already pins the full range text.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {
        {{"--bogus"}, "--bogus"},
        {{"--headless", "extra"}, "extra"},
        {{"--log-level", "loud"}, "--log-level"},
        {{"--frames", "-2"}, "--frames: '-2' is not a whole number of frames from 0 to 2147483647"},
        {{"--frames", "1.5"}, "--frames: '1.5' is not a whole number"},
        {{"--frames", "99999999999"}, "--frames: '99999999999'"},
        {{"--fixed-dt", "0"}, "--fixed-dt: '0' is not a number of seconds from 0.0001 to 1"},
        {{"--fixed-dt", "nan"}, "--fixed-dt: 'nan'"},
        {{"--fixed-dt", "inf"}, "--fixed-dt: 'inf'"},
        {{"--fixed-dt", "1e-30"}, "--fixed-dt: '1e-30'"},
        {{"--fixed-dt", "5"}, "--fixed-dt: '5'"},
        {{"--fixed-dt", "0.1s"}, "--fixed-dt: '0.1s'"},
        {{"--width", "abc"}, "--width: 'abc' is not a width in pixels from 1 to 16384"},
        {{"--width", "0"}, "--width: '0'"},
        {{"--height", "100000"}, "--height: '100000' is not a height in pixels from 1 to 16384"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 4294967295"},
        {{"--seed", "4294967296"}, "--seed: '4294967296'"},
        {{"--data-dir", ""}, "--data-dir: the value is empty"},
        {{"--content", ""}, "--content: the value is empty"},
        {{"--scene", ""}, "--scene: the value is empty"},
        {{"--script", ""}, "--script: the value is empty"},
        {{"--screenshot", ""}, "--screenshot: the value is empty"},
    };
    for (auto& c : bad) {
        // Labels a failure with its arguments in brackets, so that an empty value stays visible:
        // {"--data-dir", ""} becomes [--data-dir][].
        std::string what;
        for (auto& a : c.args) what += "[" + a + "]";
        auto r = RunArgs(c.args);
        EXPECT_EQ(r.code, 2) << what;
        // rfind with start position 0 can match nowhere but at the very beginning, which makes
        // this a starts-with test.
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << what << ": " << r.err;
        EXPECT_TRUE(Holds(r.err, c.message)) << what;
        // The largest double written out in plain figures has 309 digits, so a range printed that
        // way from the type's limits would break this bound.
        EXPECT_LT(r.err.size(), 200u) << what << ": a short line, no 309-digit ranges";
        // One newline in all means the refusal is a single finished line, with no usage text or
        // second error after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << ": one line";
        EXPECT_EQ(r.out, "") << what;
    }
}

TEST_F(AppRun, FlagValuesAtTheEdgesOfTheirRangesAreTaken) {
    // ParseOptions is called directly, so the stored values can be compared without running any
    // frames.
    App app;
    AppOptions o;
    int code = -1;
    // Lower and upper ends are mixed in one call: the smallest time step, frame count and width go
    // with the largest seed and height.
    ASSERT_TRUE(app.ParseOptions({"--fixed-dt", "0.0001", "--frames", "0", "--seed", "4294967295", "--width",
                                  "1", "--height", "16384"},
                                 o, code));
    EXPECT_FLOAT_EQ(o.fixedDt, 0.0001f);
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.seed, 4294967295u);
    // Seed 0 is a legal value, so a separate flag has to record that a seed was given.
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.width, 1);
    EXPECT_EQ(o.height, 16384);
    // The same options object is parsed into again, so 1 and 0 must replace the 0.0001 and
    // 4294967295 of the first call.
    ASSERT_TRUE(app.ParseOptions({"--fixed-dt", "1", "--seed", "0"}, o, code));
    EXPECT_FLOAT_EQ(o.fixedDt, 1.0f);
    EXPECT_EQ(o.seed, 0u);
}

TEST_F(AppRun, WithoutHeadlessSaysTheWindowIsNotThereYet) {
    // A plain start without --headless counts as a normal end: it prints its one line and exits
    // with 0, not with an error code.
    auto r = RunArgs({"--content", content.path().string(), "--data-dir", data.path().string()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "the window is not available in this build yet; run with --headless\n");
}

TEST_F(AppRun, HeadlessWithoutScriptRunsOneFrameOrTheFramesAsked) {
    // Neither --frames nor a script is added here, and the run then lasts a single frame instead
    // of going on without end.
    auto one = RunArgs(HeadlessArgs());
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(ProbeUpdatesSaved(), 1) << "one frame, then OnApplicationQuit while the store is still open";

    // This run uses the same data directory as the first, so its saved 25 must replace the 1 that
    // is already there.
    auto args = HeadlessArgs();
    args.insert(args.end(), {"--frames", "25", "--log-level", "error"});
    auto many = RunArgs(args);
    EXPECT_EQ(many.code, 0) << many.err;
    EXPECT_EQ(ProbeUpdatesSaved(), 25);
    EXPECT_EQ(many.out, "") << "without a script nothing is printed";
}

TEST_F(AppRun, FramesRunAfterTheScript) {
    // The expect line sees 2 updates, which shows that the script runs before the 3 frames of the
    // flag. The saved total is then 2 + 3 = 5.
    auto r = RunScript("frames 2\nexpect field Hero RunnerProbe updates == 2\n", {"--frames", "3"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ProbeUpdatesSaved(), 5);
}

TEST_F(AppRun, FirstSceneByNameOrIndex) {
    // Both texts belong to the two refused scenes in the loop below. The first two runs name
    // scenes that exist and must start cleanly.
    ExpectErrors expected{"scene 'Nowhere' is not in the build list", "there is no scene with build index 7"};
    auto byName = RunScript("expect scene.index == 1\n", {"--scene", "Second Scene"});
    EXPECT_EQ(byName.code, 0) << byName.err;
    auto byIndex = RunScript("expect scene.name == \"Second Scene\"\n", {"--scene", "1"});
    EXPECT_EQ(byIndex.code, 0) << byIndex.err;

    // One unknown name and one unknown index. The text "7" is taken as a build index, as the
    // second expected error shows. The flags themselves are well formed, so the exit code is 1 and
    // not the 2 of a refused flag.
    for (const char* scene : {"Nowhere", "7"}) {
        auto r = RunScript("print scene\n", {"--scene", scene});
        EXPECT_EQ(r.code, 1) << scene;
        EXPECT_TRUE(Holds(r.err, std::string("the first scene (") + scene + ") could not be loaded"));
        EXPECT_EQ(r.out.find("scene ="), std::string::npos) << "the script does not run";
    }
}

TEST_F(AppRun, ASecondCopyOnTheSameDataDirectoryIsRefused) {
    // This handle stays open until the test ends and plays the part of the first running copy.
    // Closing it earlier would let the run below start normally.
    auto running = SettingsStore::Open(data.path());
    ASSERT_TRUE(running.ok()) << running.message;
    auto r = RunScript("print scene\n");
    // The refusal shares exit code 2 with a bad flag, and the empty output shows that the script's
    // print line was not reached.
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(Holds(r.err, "error: "));
    EXPECT_EQ(r.out, "");
}

TEST_F(AppRun, MissingContentDirectoryFails) {
    // The flags are well formed and the directory is what is missing, so this ends with exit code
    // 1 instead of 2.
    auto r = RunArgs(
        {"--headless", "--content", (content / "nothing-here").string(), "--data-dir", data.path().string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Holds(r.err, "does not exist"));
}

TEST_F(AppRun, ScreenshotFlagNeedsTheRenderer) {
    // The same arguments are used for both runs. What changes between them is the hook, so the
    // hook alone decides whether the flag works.
    auto args = HeadlessArgs();
    args.insert(args.end(), {"--screenshot", (data / "shot.png").string()});
    auto r = RunArgs(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Holds(r.err, "--screenshot: rendering is not available in this build"));

    std::string shot;
    // The hook writes to a local variable through a reference, so it must not be called after this
    // test has returned. Returning true reports that the picture was taken.
    App::SetScreenshotHook([&](const std::string& path, std::string&) {
        shot = path;
        return true;
    });
    EXPECT_EQ(RunArgs(args).code, 0);
    // The path must arrive exactly as it was given on the command line.
    EXPECT_EQ(shot, (data / "shot.png").string());
}

TEST_F(AppRun, CheckContentPassesOnGoodContent) {
    auto r = RunArgs({"--check-content", "--content", content.path().string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The wording follows the count: "1 prefab" here, "3 prefabs" in the next test.
    EXPECT_EQ(r.out, "content check: 2 scenes, 1 prefab, 0 problems\n");
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.sqlite")) << "the check opens no settings store";
}

TEST_F(AppRun, CheckContentCountsEveryProblem) {
    // One text for each of the five problems planted below.
    ExpectErrors expected{"unknown component type", "dangling reference to 'nowhere'",
                          "'scenes/gone.json' cannot be loaded", "'prefabs/broken.json' cannot be loaded",
                          "field 'sped': unknown field"};
    // The nested folder is there to show that prefabs below a subdirectory are found as well.
    std::filesystem::create_directories(content / "prefabs/props");
    // One problem each: an unknown component type, a dangling reference, an unknown field, a file
    // that is not JSON, a build scene that is missing.
    content.Write("scenes/first.json", R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "NoSuchBehaviour"}]},
        {"id": "b", "name": "B", "components": [{"type": "RunnerProbe", "target": {"ref": "nowhere"}}]}
    ]})");
    // The field name is misspelt on purpose. An unknown field has to be reported and not silently
    // skipped, or a typing error in content would go unnoticed.
    content.Write("prefabs/props/barrel.json", R"({"objects": [
        {"id": "barrel", "name": "Barrel", "components": [{"type": "RunnerProbe", "sped": 3}]}
    ]})");
    content.Write("prefabs/broken.json", "{ not json");
    // The second entry names a file that does not exist, and it still counts as one of the 2
    // scenes in the summary.
    content.Write("build.json", R"({"scenes": [{"name": "First", "path": "scenes/first.json"},
                                               {"name": "Gone", "path": "scenes/gone.json"}]})");
    auto r = RunArgs({"--check-content", "--content", content.path().string()});
    EXPECT_EQ(r.code, 1);
    // The fixture's own prefab plus barrel.json and broken.json make 3, so a file that cannot be
    // parsed is counted too. The check goes on after each problem, otherwise the total would not
    // reach 5.
    EXPECT_EQ(r.out, "content check: 2 scenes, 3 prefabs, 5 problems\n");
}

// What the game reads on its own later (the navmesh's reading of a scene, every controller and
// pose clip, input.json) is checked too, one line each.
TEST_F(AppRun, CheckContentReportsWhatTheNavmeshAnimatorsAndInputMapRead) {
    ExpectErrors expected{"component BoxCollider, field 'size': out of range", "field 'duration'",
                          "field 'loop'", "input.json"};
    std::filesystem::create_directories(content / "controllers");
    std::filesystem::create_directories(content / "poses");
    // The size is a proper array of numbers, so its kind is right. It is the value 1e6 that lies
    // outside the accepted range.
    content.Write("scenes/first.json", R"({"objects": [
        {"id": "wall", "name": "Wall", "components": [{"type": "BoxCollider", "size": [1e6, 1, 1]}]}
    ]})");
    // The scene above has no Animator, yet this controller must be checked. Its fault is a
    // transition duration given as text instead of a number.
    content.Write("controllers/unused.json", R"({"parameters": [{"name": "Go", "type": "bool"}],
        "layers": [{"states": [{"name": "A"}, {"name": "B"}],
                    "transitions": [{"from": "A", "to": "B", "duration": "x", "conditions": [{"parameter": "Go"}]}]}]})");
    // The fault here is a number where a true or false value is needed.
    content.Write("poses/wave.json", R"({"loop": 1, "bones": {}})");
    content.Write("input.json", R"({"buttons": {"Jump": {"keys": ["NoSuchKey"]}}})");
    auto r = RunArgs({"--check-content", "--content", content.path().string()});
    EXPECT_EQ(r.code, 1);
    // The four problems are the collider size, the transition duration, the pose's loop value and
    // the unknown key name.
    EXPECT_EQ(r.out, "content check: 2 scenes, 1 prefab, 4 problems\n");
}

TEST_F(AppRun, CheckContentFailsWithoutABuildList) {
    ExpectErrors expected{"content/build.json is missing"};
    std::filesystem::remove(content / "build.json");
    auto r = RunArgs({"--check-content", "--content", content.path().string()});
    EXPECT_EQ(r.code, 1);
    // Prefabs are still looked at when the scene list is missing. The text compared stops before
    // the number of problems, so this test does not fix that number.
    EXPECT_TRUE(Holds(r.out, "content check: 0 scenes, 1 prefab"));
}

TEST_F(AppRun, FrameFiguresGoToTheCsvAndToTheRunner) {
    const std::string csv = (data / "frames.csv").string();
    // The last line asks for a figure that does not exist. It is no expect line, so the summary
    // still says 0 failed while the exit code becomes 1.
    auto r = RunScript(
        "frames 4\n"
        "expect stats.frameMs >= 0\n"
        "expect stats.fixedSteps >= 0\n"
        "expect stats.drawCalls == 0\n"
        "print stats.nonsense\n",
        {"--frame-stats", csv, "--log-level", "error"});
    EXPECT_EQ(r.code, 1) << "a line that cannot run fails the run";
    // The message goes on to list the figures that do exist, beginning with animationMs.
    EXPECT_TRUE(Holds(r.err, "unknown figure 'nonsense' of the last frame (animationMs,"));
    EXPECT_TRUE(Holds(r.out, "3 passed, 0 failed"));

    std::ifstream in(csv);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The script asks for 4 frames, so the file must hold 1 + 4 = 5 lines.
    ASSERT_EQ(lines.size(), 1u + 4u) << "a header and a line for each of the script's frames";
    EXPECT_EQ(lines[0],
              "frame,frameMs,inputMs,startsMs,fixedHooksMs,physicsMs,updateMs,animationMs,navigationMs,"
              "lateUpdateMs,audioMs,renderMs,endOfFrameMs,fixedSteps,drawCalls,triangles");
    // The header has 16 columns, so each row of figures needs 15 commas. An added column has to
    // appear in both the header and the rows.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 15) << lines[i];

    // The parent folders of this path do not exist, so the file cannot be created. The run must
    // report that instead of going on without the figures.
    auto bad = RunArgs({"--headless", "--content", content.path().string(), "--data-dir",
                        data.path().string(), "--frame-stats", (data / "no" / "such" / "dir.csv").string()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(Holds(bad.err, "--frame-stats: cannot write"));
}

TEST_F(AppRun, TheWindowsOwnFeedsCanBeScripted) {
    auto r = RunScript(
        "pad button a down\npad axis leftx 0.5\npad gone\nlook 3 -2\nwheel 1\nrelease all\nfocus off\n"
        "focus on\nframes 1\npad wobble\nlook 1\nrelease some\nfocus maybe\n",
        {"--log-level", "error"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Holds(r.err, "script.txt:10: usage: pad button NAME down|up"));
    EXPECT_TRUE(Holds(r.err, "script.txt:11: usage: look DX DY"));
    EXPECT_TRUE(Holds(r.err, "script.txt:12: usage: release all"));
    EXPECT_TRUE(Holds(r.err, "script.txt:13: usage: focus on|off"));
    // Exactly four error lines also proves that the nine good lines before them raised none.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 4) << r.err;
}
