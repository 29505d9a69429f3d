// Scenarios run in-process against a small content tree: every command's main path and the ways a
// line fails.
#include "AppFixture.h"
#include "RunnerProbe.h"
#include "support/ExpectErrors.h"

#include <cstdio>
#include <filesystem>

namespace {

// A stand-in for the game's shared state record.
struct TestState {
    // Static members keep their values from one test to the next, which is why Register sets them
    // back before it hands them out.
    static inline int Mode = 0;
    static inline float playerHealth = 100;
    static inline ProbePanels panels;
    static void Register() {
        Mode = 0;
        playerHealth = 100;
        panels = {};
        // The callback captures nothing and reads static members, so it stays valid after Register
        // returns, for as long as the record is registered.
        StateRecord::Register("TestState", [](FieldVisitor& f) {
            f("Mode", Mode);
            f("playerHealth", playerHealth);
            f("panels", panels);
        });
    }
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Scenario : public AppFixture {};

}  // namespace

TEST_F(Scenario, PrefsOfEveryKindAreSetPrintedAndExpected) {
    auto r = RunScript(R"(
prefs set-int coins 120
prefs set-float speed 2.5
prefs set-string name "Ann Lee"
prefs set-bool music true
prefs set-intarray levels 0,3,4
print prefs.int coins
print prefs.float speed
print prefs.string name
print prefs.bool music
print prefs.intarray levels
expect prefs.int coins == 120
expect prefs.float speed == 2.5
expect prefs.string name == "Ann Lee"
expect prefs.bool music == true
expect prefs.intarray levels == [0, 3, 4]
expect prefs.int music == 0        # a bool is not an int
expect prefs.has coins == true
prefs delete coins
expect prefs.has coins == false
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "prefs.int coins = 120\n"));
    EXPECT_TRUE(Holds(r.out, "prefs.float speed = 2.5\n"));
    EXPECT_TRUE(Holds(r.out, "prefs.string name = \"Ann Lee\"\n"));
    EXPECT_TRUE(Holds(r.out, "prefs.bool music = true\n"));
    EXPECT_TRUE(Holds(r.out, "prefs.intarray levels = [0,3,4]\n"));
    // The 8 counts just the expect lines. Setting, printing and deleting are not part of the
    // summary.
    EXPECT_TRUE(Holds(r.out, "8 passed, 0 failed\n"));

    // The store was closed at exit: a second run opens the same directory and reads the values.
    auto again = RunScript("expect prefs.float speed == 2.5\nprefs clear\nexpect prefs.has speed == false\n");
    // An exit code of 0 here also shows that the first run let go of the directory, since a store
    // still held would have refused the start.
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(Holds(again.out, "2 passed, 0 failed"));
}

TEST_F(Scenario, LoadByNameOrIndexThenFramesAndSeconds) {
    // With the default frame time, 0.5 seconds is 30 frames, so the counter goes from 10 to 40.
    // After loading scene 0 it starts again at 1 because the Hero is a new object. Comparing the
    // whole scene value ignores key order: the script writes name first, while the printed form
    // has index first.
    auto r = RunScript(R"(
print scene
expect field Hero RunnerProbe updates == 0
frames 10
expect field Hero RunnerProbe updates == 10
seconds 0.5
expect field Hero RunnerProbe updates == 40
load "Second Scene"
print scene
expect scene.name == "Second Scene"
expect obj Marker position == [0, 0, 5]
load 0
expect scene == {"name": "First", "index": 0}
expect field Hero RunnerProbe updates == 1   # a fresh scene, and load runs one frame
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "scene = {\"index\":0,\"name\":\"First\"}\n"));
    EXPECT_TRUE(Holds(r.out, "scene = {\"index\":1,\"name\":\"Second Scene\"}\n"));
    EXPECT_TRUE(Holds(r.out, "7 passed, 0 failed"));
}

TEST_F(Scenario, SecondsCountGameTimeAtTheFixedFrameTime) {
    // 1 second at 0.05 seconds per frame is 20 frames, so the count follows the chosen frame time
    // and not the default one.
    auto r = RunScript("seconds 1\nexpect field Hero RunnerProbe updates == 20\n", {"--fixed-dt", "0.05"});
    EXPECT_EQ(r.code, 0) << r.err << r.out;
}

TEST_F(Scenario, SecondsRefusesAStoppedClock) {
    // Freeze sets the time scale to 0, and game time could then never reach the target. The
    // refused line runs no frames of its own: the 2 updates come from the frames command after it.
    auto r = RunScript(
        "call Hero RunnerProbe Freeze\nseconds 1\nframes 2\nexpect field Hero RunnerProbe updates == 2\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Holds(r.err, "script.txt:2: the time scale is 0"));
    EXPECT_TRUE(Holds(r.out, "1 passed, 0 failed")) << "frames still run with a stopped clock";
}

// `seconds` always returns: a clock that cannot reach the time asked fails the line with the reason
// after a bounded number of frames, and the script goes on.
TEST_F(Scenario, SecondsGivesUpOnAClockThatCannotGetThere) {
    // timeScale and seconds are pasted into the script as text. The reason is the start of the
    // message, since the figures that follow depend on rounding.
    struct Case {
        const char* timeScale;
        const char* seconds;
        const char* reason;
    } cases[] = {
        // a step far below the clock's resolution (one second in): game time stops advancing
        {"1e-9", "2", "seconds 2: game time stopped advancing; after 600 frames only 0 of 2 s"},
        // it advances, but would take 1,200,000 frames
        {"0.001", "20", "seconds 20: after 100000 frames only 1.6"},
    };
    // The first 60 frames bring the clock to about one second before the scale drops. With a scale
    // of 0.001 a frame adds about 0.0000167 s, so the limit of 100000 frames ends near 1.67 s,
    // which the text "only 1.6" matches. The script then restores the scale to 1, so the second
    // seconds line can finish and shows that the clock still works after the failure.
    for (const Case& c : cases) {
        auto r = RunScript(std::string("frames 60\ncall Hero RunnerProbe SetTimeScale ") + c.timeScale +
                           "\nseconds " + c.seconds +
                           "\ncall Hero RunnerProbe SetTimeScale 1\nseconds 0.5\nexpect field Hero "
                           "RunnerProbe updates > 30\n");
        EXPECT_EQ(r.code, 1) << c.timeScale;
        EXPECT_TRUE(Holds(r.err, std::string("script.txt:3: ") + c.reason));
        EXPECT_TRUE(Holds(r.out, "1 passed, 0 failed")) << "the script goes on after the refused line";
    }
}

TEST_F(Scenario, AByteOrderMarkIsNotPartOfTheFirstCommand) {
    // The mark is a literal of its own because a hex escape takes in all the hex digits that
    // follow. Joined to the word frames, \xBF would swallow the f as one more digit.
    auto r = RunScript(
        "\xEF\xBB\xBF"
        "frames 2\nexpect field Hero RunnerProbe updates == 2\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "1 passed, 0 failed"));
}

TEST_F(Scenario, AScriptThatIsADirectoryOrMissingFailsWithoutASummary) {
    // The two cases can fail at different points: on some platforms a directory opens like a file
    // and fails only when it is read. Both must end with the same kind of error.
    for (const std::string& script : {content.path().string(), (content / "no-such-script.txt").string()}) {
        auto args = HeadlessArgs();
        args.insert(args.end(), {"--script", script});
        auto r = RunArgs(args);
        EXPECT_EQ(r.code, 1) << script;
        EXPECT_TRUE(Holds(r.err, "error: ")) << script;
        EXPECT_TRUE(Holds(r.err, script)) << "the error names the script";
        EXPECT_EQ(r.out.find("passed"), std::string::npos)
            << "no '0 passed, 0 failed' for a script never read";
    }
}

TEST_F(Scenario, ObjectsByNamePathAndTypeWithTheirProperties) {
    // An object can be given by its name, by a path from the root with or without a leading slash,
    // or by @ and a component type. Asking whether Nobody exists answers false, while asking for
    // its position is an error, as the table of bad lines further down shows. A bare word such as
    // Player compares as text without quotes.
    auto r = RunScript(R"(
print obj Hero position
print obj Hero rotation
print obj Root/Hero tag
print obj @RunnerProbe layer
print obj Hidden active
expect obj Hero rotation == [0, 90, 0]
expect obj Hero layer == 10
expect obj Hidden active == false
expect obj Hidden activeSelf == false
expect obj Root/Hidden exists == true
expect obj Nobody exists == false
expect obj "/Root/Hero" tag == Player
)");
    EXPECT_EQ(r.code, 0) << r.err;
    // Vector parts are floating point and print with a decimal part even when whole, while the
    // layer below prints as a plain integer.
    EXPECT_TRUE(Holds(r.out, "obj Hero position = [1.0,2.0,3.0]\n"));
    EXPECT_TRUE(Holds(r.out, "obj Hero rotation = [0.0,90.0,0.0]\n"));
    EXPECT_TRUE(Holds(r.out, "obj Root/Hero tag = \"Player\"\n"));
    EXPECT_TRUE(Holds(r.out, "obj @RunnerProbe layer = 10\n"));
    EXPECT_TRUE(Holds(r.out, "obj Hidden active = false\n"));
    EXPECT_TRUE(Holds(r.out, "7 passed, 0 failed"));
}

TEST_F(Scenario, FieldsAreSetAndPrintedThroughReflection) {
    // A dot steps into a nested value: panels.alpha reaches a member of the struct, and items.1
    // the second element of the list, counted from 0, so [1,2,3] becomes [1,9,3]. The references
    // name objects of the loaded scene, and null clears one again.
    auto r = RunScript(R"(
set Hero RunnerProbe count 7
set Hero RunnerProbe speed 0.1
set Hero RunnerProbe label "two words"
set Hero RunnerProbe mode Walk
set Hero RunnerProbe offset [1, 2.5, -3]
set Hero RunnerProbe panels.alpha 0.25
set Hero RunnerProbe items.1 9
set Hero RunnerProbe target {"ref": "Hidden"}
set Hero RunnerProbe panels.gameOver {"ref": "Root/Hero"}
print field Hero RunnerProbe count
print field Hero RunnerProbe speed
print field Hero RunnerProbe label
print field Hero RunnerProbe mode
print field Hero RunnerProbe offset
print field Hero RunnerProbe items
print field Hero RunnerProbe target
print field Hero RunnerProbe panels
set Hero RunnerProbe target null
expect field Hero RunnerProbe target == null
expect field @RunnerProbe RunnerProbe panels.alpha == 0.25
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe count = 7\n"));
    // The float must print in its short form and not as the longer figure it gets when widened to
    // double.
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe speed = 0.1\n"));
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe label = \"two words\"\n"));
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe mode = \"Walk\"\n"));
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe offset = [1.0,2.5,-3.0]\n"));
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe items = [1,9,3]\n"));
    // A reference is written as a ref but printed as the name and active state of its object, so
    // the output tells at once what it points to.
    EXPECT_TRUE(Holds(r.out, "field Hero RunnerProbe target = {\"active\":false,\"name\":\"Hidden\"}\n"));
    EXPECT_TRUE(Holds(r.out,
                      "field Hero RunnerProbe panels = "
                      "{\"alpha\":0.25,\"gameOver\":{\"active\":true,\"name\":\"Hero\"}}\n"));
    EXPECT_TRUE(Holds(r.out, "2 passed, 0 failed"));
}

// `place` puts an object down where a scenario needs it (a falling body forgets its speed), and
// `anim` reads the parameters of an animator on the object or under it, of every kind.
TEST_F(Scenario, PlacePutsObjectsDownAndAnimReadsAnimatorParameters) {
    // The controller has one parameter of each of the four kinds. It has no transitions, so
    // nothing uses up the trigger and it can still be read after being set.
    std::filesystem::create_directories(content / "controllers");
    content.Write("controllers/walker.json", R"({"parameters": [
        {"name": "RunOnfire", "type": "bool", "default": 1}, {"name": "Walk", "type": "float", "default": 0.5},
        {"name": "Kind", "type": "int", "default": 3}, {"name": "Hit", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Idle", "length": 1, "loop": true}]}]})");
    // Replaces the second scene. Walker has a body and starts 50 units up, so it is still falling
    // after one second. The Animator sits on its child Body, which lets the script test the search
    // below an object. Statue has no body and must stay exactly where it is put.
    content.Write("scenes/second.json", R"({"objects": [
        {"id": "w", "name": "Walker", "transform": {"position": [0, 50, 0]},
         "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]},
        {"id": "body", "name": "Body", "parent": "w",
         "components": [{"type": "Animator", "controller": {"asset": "controllers/walker.json"}}]},
        {"id": "s", "name": "Statue"}
    ]})");
    // The optional fourth number of place is the yaw, so 90 reads back as the rotation [0, 90, 0].
    // The bool parameter has the default 1 and must read as true. The last line asks for an
    // unknown parameter and is the one that makes the exit code 1.
    auto r = RunScript(R"(
load "Second Scene"
seconds 1
place Walker 10 20 -4 90
expect obj Walker rotation == [0, 90, 0]
frames 1
print obj Walker position
place Statue 1 2 3
expect obj Statue position == [1, 2, 3]
expect anim Walker RunOnfire == true
expect anim Body Walk == 0.5
expect anim Walker Kind == 3
call Body Animator SetTrigger Hit
expect anim Walker Hit == true
print anim Walker Nope
)");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        Holds(r.err, "the Animator of 'Walker' has no parameter 'Nope' (parameters: RunOnfire, Walk"));
    EXPECT_TRUE(Holds(r.out, "6 passed, 0 failed"));
    // A frame after being put down from a 1 s fall, the body has dropped millimetres, not the 16 cm
    // its old speed would take it.
    const size_t at = r.out.find("obj Walker position = [");
    // Without this stop, a missing line would add npos to the text pointer below and read outside
    // the string.
    ASSERT_NE(at, std::string::npos) << r.out;
    float x = 0, y = 0, z = 0;
    // sscanf returns the number of values it filled, so 3 means that the whole vector was read.
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "obj Walker position = [%f,%f,%f]", &x, &y, &z), 3);
    EXPECT_NEAR(x, 10, 1e-3);
    EXPECT_NEAR(z, -4, 1e-3);
    // After 1 s of falling the speed is about 9.8 units per second, or some 0.16 in a frame of
    // 1/60 s, which would end near 19.84. Started from rest, the body drops a few thousandths and
    // stays above 19.99. The bound below 20 shows that it does fall again.
    EXPECT_GT(y, 19.99f);
    EXPECT_LT(y, 20);
}

TEST_F(Scenario, CallsMethodsWithArgumentsOfTheirKind) {
    // Each argument is text in the script and is turned into the type its method takes. Bump adds
    // 1 and AddCount adds 5, which gives the 6 expected.
    auto r = RunScript(R"(
call Hero RunnerProbe Bump
call Hero RunnerProbe AddCount 5
call Hero RunnerProbe SetLabel "by call"
call Hero RunnerProbe SetSpeed 4.5
call Root/Hero RunnerProbe SetFlag true
expect field Hero RunnerProbe count == 6
expect field Hero RunnerProbe label == "by call"
expect field Hero RunnerProbe speed == 4.5
expect field Hero RunnerProbe flag == true
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "4 passed, 0 failed"));
}

TEST_F(Scenario, ScriptedInputReachesBehavioursFrameByFrame) {
    // The tap fills one down frame, then one up frame, and the third frame is idle. In the second
    // part the key is held for 4 frames and let go before the fifth, so the held count is 1 + 4 =
    // 5. The final axis line sets 0, but no frame runs after it, so the probe still shows the 3 it
    // read last.
    auto r = RunScript(R"(
key tap R
frames 3
expect field Hero RunnerProbe keyDownFrames == 1
expect field Hero RunnerProbe keyHeldFrames == 1
expect field Hero RunnerProbe keyUpFrames == 1
key down R
frames 4
key up R
frames 1
expect field Hero RunnerProbe keyDownFrames == 2
expect field Hero RunnerProbe keyHeldFrames == 5
button tap Fire1
frames 2
expect field Hero RunnerProbe fireDownFrames == 1
expect field Hero RunnerProbe fireHeldFrames == 1
expect field Hero RunnerProbe fireUpFrames == 1
axis "Mouse X" 3
frames 1
axis "Mouse X" 0
expect field Hero RunnerProbe mouseX == 3
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "9 passed, 0 failed"));
}

// A scripted key is the player's key: the content's input.json maps it to named buttons and axes.
TEST_F(Scenario, ScriptedKeysFeedTheButtonsAndAxesTheInputMapBindsThemTo) {
    // The map is written before the run starts, so that the program finds it among its content
    // when it loads.
    content.Write("input.json", R"({"buttons": {"Jump": {"keys": ["J"]}},
                                    "axes": {"Vertical": {"positive": ["W"], "negative": ["S"]}}})");
    // Releasing W while S is still down moves the axis from 0 to -1, so the axis is worked out
    // from the keys held now and not from the last one pressed. Space raises no second jump press,
    // which it would if this map bound it to Jump.
    auto r = RunScript(R"(
key down W
frames 2
expect field Hero RunnerProbe vertical == 1
key down S                  # both sides held: they cancel
frames 1
expect field Hero RunnerProbe vertical == 0
key up W
frames 1
expect field Hero RunnerProbe vertical == -1
key up S
frames 1
expect field Hero RunnerProbe vertical == 0
axis Vertical 0.5           # direct control stays until set again, keys or not
frames 3
expect field Hero RunnerProbe vertical == 0.5
axis Vertical 0
key tap J                   # a tap between two frames still presses the button for one frame
frames 3
expect field Hero RunnerProbe jumpDownFrames == 1
expect field Hero RunnerProbe jumpHeldFrames == 1
key down Space              # not bound to Jump by this map
frames 1
expect field Hero RunnerProbe jumpDownFrames == 1
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "8 passed, 0 failed"));
}

TEST_F(Scenario, ClickPressesOnlyActiveInteractableTargets) {
    // Each of the four refused clicks has a reason of its own: not interactable, inactive, nothing
    // to click, disabled. They make the exit code 1 although both expect lines pass. The last line
    // shows that the refused click on Locked did not reach its target.
    auto r = RunScript(R"(
click Play
expect field Play ProbeButton clicks == 1
click Locked
click Hidden
click Hero
click Off
expect field Locked ProbeButton clicks == 0
)");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Holds(r.out, "2 passed, 0 failed"));
    EXPECT_TRUE(Holds(r.err, "script.txt:4: ProbeButton on 'Locked' is not interactable"));
    EXPECT_TRUE(Holds(r.err, "script.txt:5: 'Hidden' is inactive"));
    EXPECT_TRUE(Holds(r.err, "script.txt:6: 'Hero' has nothing to click"));
    EXPECT_TRUE(Holds(r.err, "script.txt:7: ProbeButton on 'Off' is disabled"));
}

TEST_F(Scenario, SharedStateNeedsARegisteredRecord) {
    // An empty name with an empty visitor leaves no record in place, so the first run can show the
    // errors for a missing one.
    StateRecord::Register("", {});  // the game's own record registers itself at start-up
    auto none = RunScript("print state.Mode\nset state.Mode 6\n");
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(Holds(none.err, "script.txt:1: no shared game state is registered"));
    EXPECT_TRUE(Holds(none.err, "script.txt:2: no shared game state is registered"));

    // Registering again replaces the empty entry, so the order of these two halves matters.
    TestState::Register();
    auto r = RunScript(R"(
set state.Mode 6
set state.panels.gameOver {"ref": "Hero"}
print state.Mode
print state.panels.gameOver
expect state.Mode == 6
expect state.playerHealth > 99.5
print state.lives
)");
    EXPECT_EQ(r.code, 1);
    // Read straight from the C++ variable, which shows that the script changed the shared state
    // itself and not a copy of it.
    EXPECT_EQ(TestState::Mode, 6);
    EXPECT_TRUE(Holds(r.out, "state.Mode = 6\n"));
    EXPECT_TRUE(Holds(r.out, "state.panels.gameOver = {\"active\":true,\"name\":\"Hero\"}\n"));
    EXPECT_TRUE(Holds(r.out, "2 passed, 0 failed"));
    EXPECT_TRUE(Holds(r.err, "script.txt:8: the shared game state (TestState) has no field 'lives'"));
}

TEST_F(Scenario, PrintLogCountsLinesSinceTheStartOfTheRun) {
    // Loading the first scene at start-up already counts, hence the 1 before any load command and
    // the 2 after load 0. A text that does not occur gives 0 and not an error, which allows a
    // script to check that something was not logged.
    auto r = RunScript(R"(
expect log "probe started" == 0    # Start runs in the first frame
frames 1
print log "probe started"
expect log "loaded scene 'First'" == 1
load 0
expect log "loaded scene 'First'" == 2
expect log "no such line" == 0
)");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Holds(r.out, "log \"probe started\" = 1\n"));
}

TEST_F(Scenario, ScreenshotNeedsTheRenderer) {
    // No hook is set yet, so the command has nothing to take a picture with and its line fails.
    auto without = RunScript("screenshot out/frame.png\n");
    EXPECT_EQ(without.code, 1);
    EXPECT_TRUE(Holds(without.err, "script.txt:1: rendering is not available in this build"));

    std::vector<std::string> shots;
    // Notes each path it is given and refuses just bad.png. The false result marks the failure,
    // and the text put into error becomes the end of the message on that line.
    App::SetScreenshotHook([&](const std::string& path, std::string& error) {
        shots.push_back(path);
        if (path == "bad.png") error = "disk full";
        return path != "bad.png";
    });
    auto with = RunScript("screenshot \"out dir/frame.png\"\nscreenshot bad.png\n");
    EXPECT_EQ(with.code, 1);
    // The quoted path arrives in one piece despite its space, and a failed picture is still asked
    // for once, in order.
    EXPECT_EQ(shots, (std::vector<std::string>{"out dir/frame.png", "bad.png"}));
    EXPECT_TRUE(Holds(with.err, "script.txt:2: screenshot bad.png failed: disk full"));
}

TEST_F(Scenario, QuittingStopsTheScript) {
    // Three lines follow the call, but the comment is not a command, so the message counts 2.
    // Leaving commands undone makes the run fail even though the quit itself worked.
    auto r = RunScript("call Hero RunnerProbe Quit\nframes 1\n# a comment\nprint scene\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        Holds(r.err, "script.txt:1: the game quit (Application.Quit) here; 2 later line(s) were not run"));
    EXPECT_EQ(r.out.find("scene ="), std::string::npos);

    // Quitting on the last line leaves nothing undone, so this run succeeds.
    auto last = RunScript("expect scene.index == 0\ncall Hero RunnerProbe Quit\n");
    EXPECT_EQ(last.code, 0) << last.err;
}

// One bad line among good ones: the reason and line number on the error stream, exit code 1, and the
// lines after it still run.
TEST_F(Scenario, EveryFailureNamesItsLineAndTheRunGoesOn) {
    // The first two texts come from the rows that load an unknown scene, the third from the row
    // that calls Fail.
    ExpectErrors expected{"is not in the build list", "there is no scene with build index 9",
                          "probe failure"};
    // A value nested far deeper than any the game reads is refused, not recursed into.
    const std::string deep =
        "set Hero RunnerProbe count " + std::string(100000, '[') + std::string(100000, ']');
    // line is pasted into a script as it stands. message is the start of what must follow the
    // script's path and line number in the error, so long lists of fields or methods can be cut
    // short.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"bogus 1", "unknown command 'bogus'"},
        {"print obj Nobody position", "no object named 'Nobody'"},
        {"print obj Hero colour", "unknown object property 'colour'"},
        {"print obj @NoSuchType tag", "unknown component type 'NoSuchType'"},
        {"print field Hero NoSuchType x", "unknown component type 'NoSuchType'"},
        {"print field Hero ProbeButton clicks", "'Hero' has no ProbeButton"},
        {"print field Hero RunnerProbe nothing",
         "RunnerProbe on 'Hero' has no field 'nothing' (its fields: count, speed"},
        {"print field Hero RunnerProbe items.7", "RunnerProbe on 'Hero' has no field 'items.7'"},
        {"set Hero RunnerProbe count \"many\"",
         "cannot set RunnerProbe.count on 'Hero': wrong kind of value"},
        {"set Hero RunnerProbe mode Fly", "cannot set RunnerProbe.mode on 'Hero': unknown value \"Fly\""},
        {"set Hero RunnerProbe target {\"ref\": \"Nobody\"}",
         "cannot set RunnerProbe.target on 'Hero': dangling reference to 'Nobody'"},
        {"set Hero RunnerProbe label two words", "not a JSON value"},
        {"expect field Hero RunnerProbe count == 5",
         "expect failed: field Hero RunnerProbe count is 0, expected == 5"},
        {"expect scene < [1]", "cannot order object and array"},
        {"expect scene", "usage: expect EXPRESSION"},
        {"print nonsense", "unknown expression 'nonsense'"},
        {"print prefs.double x", "unknown prefs kind 'double'"},
        {"frames -1", "frames needs a whole number of frames"},
        {"seconds soon", "seconds needs a number"},
        {"load \"No Such Scene\"",
         "scene 'No Such Scene' could not be loaded: scene 'No Such Scene' is not in the build list"},
        {"load 9", "scene 9 could not be loaded: there is no scene with build index 9"},
        {"key tap Banana", "unknown key 'Banana'"},
        {"key press R", "usage: key down|up|tap KEY"},
        {"axis Horizontal fast", "axis needs a number"},
        {"prefs set-int coins lots", "'lots' is not a whole number"},
        {"prefs set-bool music maybe", "'maybe' is not true or false"},
        {"prefs set-intarray levels 1,x", "'x' is not a whole number"},
        {"prefs add coins 1", "unknown prefs command 'add'"},
        {"print log \"open", "unterminated quote"},
        {"call Hero RunnerProbe Fly",
         "RunnerProbe has no method 'Fly' callable by name (methods: Bump, AddCount"},
        {"call Hero RunnerProbe AddCount many", "RunnerProbe.AddCount takes a whole number, not 'many'"},
        {"call Hero RunnerProbe AddCount", "RunnerProbe.AddCount takes one argument (int)"},
        {"call Hero RunnerProbe Bump 3", "RunnerProbe.Bump takes no argument"},
        {"call Hero RunnerProbe Fail", "RunnerProbe.Fail on 'Hero' threw: probe failure"},
        {"click Nobody", "no object named 'Nobody'"},
        {"place Hero 1 2", "usage: place OBJECT X Y Z [YAW]"},
        {"place Hero 1 2 up", "place needs numbers: X Y Z and an optional yaw in degrees (got 'up')"},
        {"print anim Hero Walk", "'Hero' has no Animator"},
        {deep.c_str(), "not a JSON value: [[[["},
    };
    // Each row gets a run of its own, so a value changed by one row cannot affect the next.
    for (auto& c : cases) {
        // The comment on top moves the tested line to 2, which proves that comments count as
        // lines. The print after it must still give its output, so the script has gone on.
        auto r = RunScript(std::string("# the bad line is line 2\n") + c.line + "\nprint scene.name\n");
        EXPECT_EQ(r.code, 1) << c.line;
        EXPECT_TRUE(
            Holds(r.err, std::string("error: ") + (content / "script.txt").string() + ":2: " + c.message))
            << c.line;
        EXPECT_TRUE(Holds(r.out, "scene.name = \"First\"\n")) << c.line;
        // An expect line that cannot be evaluated, such as one with a missing comparison, counts
        // as failed too. Other bad lines leave the summary at 0 failed, so there the exit code is
        // what tells the caller.
        const bool isExpect = std::string(c.line).rfind("expect", 0) == 0;
        EXPECT_TRUE(Holds(r.out, isExpect ? "0 passed, 1 failed\n" : "0 passed, 0 failed\n")) << c.line;
    }
}

TEST_F(Scenario, MissingScriptFails) {
    // The arguments are put together by hand because the script named here must not exist.
    auto args = HeadlessArgs();
    args.push_back("--script");
    args.push_back((content / "nope.txt").string());
    auto r = RunArgs(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Holds(r.err, "cannot read the script"));
}
