// The input map: file loading, the SDL source feeding mapped names (keyboard, mouse and game
// controller), remaps kept in the settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/LastDevice.h"
#include "platform/input/SdlInput.h"
#include "support/ExpectErrors.h"

namespace {
// Fills in the scancode only, so the tests built on it rely on the key's position and not on the
// character it types. All other fields are zero.
SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
}

// Gives the tests a clean start, since the global settings store, Input and the current map are
// shared by the whole process. The store is in memory, so saved remaps touch no file. It is opened
// before SetDefaults, which reads saved remaps from it.
class Mapping : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::OpenGlobalInMemory();
        Input::Reset();
        map.SetDefaults();
    }
    // Puts the shared state back, so that a map loaded or remapped by one test does not reach code
    // that runs after it.
    void TearDown() override {
        InputMap::Current().SetDefaults();
        SettingsStore::CloseGlobal();
        Input::Reset();
    }
    // A reference to the shared map and not a copy: what a test loads here is what Input goes by.
    InputMap& map = InputMap::Current();
};

SDL_Event Button(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // SDL keeps the button in a single byte, hence the cast.
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}
// The value must lie within -32768 to 32767, or the cast changes it. Sticks use both signs,
// triggers run from 0 to 32767.
SDL_Event Axis(SDL_GameControllerAxis a, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// Game-controller controls holding keyboard keys, for the code that reads keys (the hero's V fire,
// LeftShift sprint, B/T switches).
class ControllerKeys : public Mapping {
protected:
    // Plays one game frame in the order the input code needs: the events, then EndOfEvents, then
    // BeginFrame, after which Input can be asked. An empty list is a frame without news, in which
    // held keys stay held and the down and up edges end.
    void Frame(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& e : events) sdl.Handle(e);
        sdl.EndOfEvents();
        Input::BeginFrame();
    }
    // One source for the whole test, so what was held in one Frame is still held in the next.
    SdlInput sdl;
};
}  // namespace

TEST_F(Mapping, KeyboardFeedsKeysButtonsAndAxes) {
    SdlInput sdl;
    sdl.Handle(Key(SDL_SCANCODE_D, true));
    sdl.Handle(Key(SDL_SCANCODE_SPACE, true));
    sdl.EndOfEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // Exactly 1 in the first frame: the axis jumps to its end value and does not ramp up.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    sdl.Handle(Key(SDL_SCANCODE_A, true));  // both sides held: they cancel
    sdl.Handle(Key(SDL_SCANCODE_SPACE, false));
    sdl.EndOfEvents();
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
    // Space was let go in the second batch, so the button bound to it reports its release in that
    // frame.
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(Mapping, ControllerButtonsAndSticksUseTheStandardNames) {
    SdlInput sdl;
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    sdl.Handle(b);
    SDL_Event a{};
    a.type = SDL_CONTROLLERAXISMOTION;
    a.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // -32767 of 32767 is -1, which the inverted axis turns into 1; the tolerance covers the
    // rounding of the scale.
    a.caxis.value = -32767;  // pushed up
    sdl.Handle(a);
    sdl.EndOfEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f) << "SDL's y grows downwards; the map inverts it";
}

TEST_F(Mapping, FileReplacesTheMapAndBrokenFileKeepsDefaults) {
    ExpectErrors expected{"unknown key \"NoSuchKey\""};
    ASSERT_TRUE(map.LoadJson(R"({"buttons": {"Dance": {"keys": ["K"]}},
                                "axes": {"Joystick Move X": {"positive": ["L"], "negative": ["J"]}}})",
                             "test map"));
    EXPECT_EQ(map.buttons.count("Dance"), 1u);
    // The file takes the place of the whole button table and is not merged in: "Jump", which it
    // does not name, is gone.
    EXPECT_EQ(map.buttons.count("Jump"), 0u);
    // Created after the good load, so it counts the messages of the broken one only.
    LogCapture log;
    EXPECT_FALSE(map.LoadJson(R"({"buttons": {"Dance": {"keys": ["NoSuchKey"]}}})", "broken map"));
    EXPECT_EQ(log.Count("broken map: button 'Dance'"), 1);
    // The previous file's map is not kept on failure either; the built-in one comes back.
    EXPECT_EQ(map.buttons.count("Jump"), 1u) << "back to the built-in map";
}

// Entries and values of the wrong kind: one line naming the entry, and the built-in map.
TEST_F(Mapping, ValuesOfTheWrongKindRefuseTheFile) {
    // Pairs a file having one mistake with the message it must give. 1e300 is a valid JSON number
    // but far beyond what a float can hold, and is refused like a value that is no number.
    const struct {
        const char* file;
        const char* line;
    } cases[] = {
        {R"({"buttons": {"Dance": 3}})", "button 'Dance': an object of keys and controls is expected"},
        {R"({"axes": {"Spin": [1, 2]}})", "axis 'Spin': an object of keys and controls is expected"},
        {R"({"axes": {"Spin": {"invert": "yes"}}})", "axis 'Spin': 'invert' must be true or false"},
        {R"({"axes": {"Spin": {"sensitivity": "fast"}}})", "axis 'Spin': 'sensitivity' must be a number"},
        {R"({"axes": {"Spin": {"controllerScale": 1e300}}})",
         "axis 'Spin': 'controllerScale' must be a number"},
        {R"({"axes": {"Spin": {"controller": 4}}})", "axis 'Spin': 'controller' must be a name in quotes"},
        {R"({"axes": {"Spin": {"mouse": null}}})", "axis 'Spin': 'mouse' must be a name in quotes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectErrors expected{c.line};
        LogCapture log;
        EXPECT_FALSE(map.LoadJson(c.file, "broken map"));
        // One mistake gives one line, with no follow-up errors.
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(log.Count(std::string("broken map: ") + c.line), 1);
        // This also means that the next case starts from the built-in map.
        EXPECT_EQ(map.buttons.count("Jump"), 1u) << "back to the built-in map";
    }
}

TEST_F(Mapping, RemapIsSavedAndReadBack) {
    ExpectErrors expected{"there is no button 'Teleport'"};
    // A button has no sides, so the part is an empty string; an axis names "positive" or
    // "negative".
    ASSERT_TRUE(map.Remap("Jump", "", {KeyCode::J}));
    ASSERT_TRUE(map.Remap("Horizontal", "positive", {KeyCode::L, KeyCode::RightArrow}));
    // The settings key is "input." and the name, with the side added for an axis. Several keys are
    // joined by commas in the order given.
    EXPECT_EQ(PlayerPrefs::GetString("input.Jump", ""), "J");
    EXPECT_EQ(PlayerPrefs::GetString("input.Horizontal.positive", ""), "L,RightArrow");
    map.SetDefaults();  // a new start reads the saved keys again
    EXPECT_EQ(map.buttons["Jump"].keys, std::vector<KeyCode>{KeyCode::J});
    EXPECT_EQ(map.axes["Horizontal"].positive, (std::vector<KeyCode>{KeyCode::L, KeyCode::RightArrow}));
    // Drops the saved entry and gives the built-in key back at once, without another SetDefaults.
    map.ResetRemap("Jump", "");
    EXPECT_EQ(map.buttons["Jump"].keys, std::vector<KeyCode>{KeyCode::Space});
    EXPECT_FALSE(PlayerPrefs::HasKey("input.Jump"));
    LogCapture log;
    // A name that is not in the map is refused with one error line.
    EXPECT_FALSE(map.Remap("Teleport", "", {KeyCode::T}));
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(ControllerKeys, TriggerPastHalfWayHoldsTheKey) {
    // 10000 of 32767 is about 0.31 and stays below the half; the 30000 that follows is about 0.92
    // and passes it.
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 10000)});
    EXPECT_FALSE(Input::GetKey(KeyCode::V)) << "a light touch of the trigger";
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    // No new event arrives, yet the trigger is still pulled: the key stays held, but its down edge
    // lasts one frame only.
    Frame({});
    EXPECT_TRUE(Input::GetKey(KeyCode::V));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::V));
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)});
    EXPECT_FALSE(Input::GetKey(KeyCode::V));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::V));
}

TEST_F(ControllerKeys, ButtonsHoldTheirKeysAndWhatIsBoundToThem) {
    Frame({Button(SDL_CONTROLLER_BUTTON_LEFTSTICK, true), Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)});
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
    // "Run" is pressed by way of the key: the stick button holds LeftShift, and what is bound to
    // that key follows.
    EXPECT_TRUE(Input::GetButton("Run"));
    Frame({Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::T));
    // Letting go of one controller button must not release the key that another one holds.
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
}

TEST_F(ControllerKeys, KeyStaysHeldWhileEitherDeviceHoldsIt) {
    Frame({Key(SDL_SCANCODE_V, true)});
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)});
    Frame({Key(SDL_SCANCODE_V, false)});
    EXPECT_TRUE(Input::GetKey(KeyCode::V)) << "the trigger still holds it";
    // The first release is no edge while the other device still holds the key; the up edge belongs
    // to the last one to let go.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::V));
    Frame({Key(SDL_SCANCODE_V, true)});
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0)});
    EXPECT_TRUE(Input::GetKey(KeyCode::V)) << "the keyboard still holds it";
    Frame({Key(SDL_SCANCODE_V, false)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::V));

    Frame({Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true)});
    // Called outside Frame, so the empty frame after it is what makes the release visible to
    // Input.
    sdl.ReleaseAll();
    Frame({});
    EXPECT_FALSE(Input::GetKey(KeyCode::B)) << "losing focus releases the controller's keys too";
}

TEST_F(ControllerKeys, FileSectionReplacesTheDefaultsAndBadNamesAreReported) {
    ExpectErrors expected{"controller key 'NoSuchKey'", "controller key 'V'"};
    // Two controls for one key; the test pulls the left trigger, and that alone has to be enough.
    ASSERT_TRUE(map.LoadJson(R"({"controllerKeys": {"F": ["x", "lefttrigger"]}})", "test map"));
    // The section replaces the built-in controller keys as a whole, which is why the right trigger
    // no longer gives V below.
    EXPECT_EQ(map.controllerKeys.size(), 1u);
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)});
    EXPECT_TRUE(Input::GetKey(KeyCode::F));
    Frame({Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767)});
    EXPECT_FALSE(Input::GetKey(KeyCode::V)) << "not in this map";

    // The first has an unknown key name, the second a bare string where a list of controls is
    // expected.
    for (const char* broken :
         {R"({"controllerKeys": {"NoSuchKey": ["a"]}})", R"({"controllerKeys": {"V": "righttrigger"}})"}) {
        LogCapture log;
        EXPECT_FALSE(map.LoadJson(broken, "broken map"));
        EXPECT_EQ(log.ErrorCount(), 1) << broken;
        EXPECT_EQ(map.controllerKeys.count(KeyCode::V), 1u) << "back to the built-in map";
    }
}

TEST_F(ControllerKeys, GameInputFileGivesTheControllerTheKeyboardScheme) {
    // Loads the game's own content file from the source tree, so a change to that file can fail
    // this test.
    const std::filesystem::path file = std::filesystem::path(GP_SOURCE_DIR) / "content" / "input.json";
    LogCapture log;
    ASSERT_TRUE(map.Load(file.string()));
    EXPECT_EQ(log.ErrorCount(), 0);
    // Each of these keys must have an entry in the controller section; which control holds it is
    // left open.
    for (KeyCode k :
         {KeyCode::V, KeyCode::LeftShift, KeyCode::B, KeyCode::T, KeyCode::K, KeyCode::L, KeyCode::C})
        EXPECT_EQ(map.controllerKeys.count(k), 1u) << KeyCodeName(k);
}

// A key or controller button pressed and released between two frames (a quick tap) still presses
// the named buttons bound to it: down one frame, up the next, once.
TEST_F(ControllerKeys, TapShorterThanAFramePressesItsButtonsOnce) {
    struct Case {
        const char* what;
        // Both go into the same Frame below, so the control is already up again when the frame
        // begins.
        SDL_Event down, up;
    };
    const Case cases[] = {
        {"Escape", Key(SDL_SCANCODE_ESCAPE, true), Key(SDL_SCANCODE_ESCAPE, false)},
        {"Start", Button(SDL_CONTROLLER_BUTTON_START, true), Button(SDL_CONTROLLER_BUTTON_START, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Looking only at the state after the last event would miss the press, so the down edge
        // has to be remembered.
        Frame({c.down, c.up});
        EXPECT_TRUE(Input::GetButtonDown("Pause"));
        Frame({});
        EXPECT_TRUE(Input::GetButtonUp("Pause"));
        EXPECT_FALSE(Input::GetButton("Pause"));
        // A third frame shows that the tap is used up and does not fire again.
        Frame({});
        EXPECT_FALSE(Input::GetButtonDown("Pause"));
        EXPECT_FALSE(Input::GetButtonUp("Pause"));
    }
}

// The HUD's hints follow the device the player touched last; a resting stick (inside its dead
// zone) or a release does not count, and a finger on the screen is remembered for the run.
TEST_F(ControllerKeys, LastDeviceFollowsThePlayersHands) {
    // The last device is process-wide state, so what earlier tests left is cleared first.
    LastDevice::Reset();
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 4;
    // The order matters, because each step starts from the device the previous one left. The key
    // let go, for one, has to leave Controller in place. Of 32767, 3000 is about 0.09 and counts
    // as drift, 20000 is about 0.61 and counts as a push.
    const struct {
        SDL_Event event;
        InputDevice expected;
        const char* what;
    } steps[] = {
        {Button(SDL_CONTROLLER_BUTTON_A, true), InputDevice::Controller, "a controller button"},
        {Key(SDL_SCANCODE_W, false), InputDevice::Controller, "a key let go"},
        {Key(SDL_SCANCODE_W, true), InputDevice::KeyboardMouse, "a key"},
        {Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000), InputDevice::KeyboardMouse,
         "stick drift inside the dead zone"},
        {Axis(SDL_CONTROLLER_AXIS_RIGHTX, 20000), InputDevice::Controller, "a stick pushed"},
        {motion, InputDevice::KeyboardMouse, "the mouse moved"},
    };
    for (const auto& step : steps) {
        Frame({step.event});
        EXPECT_EQ(LastDevice::kind, step.expected) << step.what;
    }
    EXPECT_FALSE(LastDevice::touchSeen);
    // Goes straight to Input and not through the SDL source, and takes effect without a new frame.
    Input::SetTouch(0, {10, 10}, true);
    EXPECT_EQ(LastDevice::kind, InputDevice::Touch);
    // W is still held from the steps above, so it is let go first to make the second event a fresh
    // press.
    Frame({Key(SDL_SCANCODE_W, false), Key(SDL_SCANCODE_W, true)});
    EXPECT_EQ(LastDevice::kind, InputDevice::KeyboardMouse);
    EXPECT_TRUE(LastDevice::touchSeen) << "a touch is remembered for the run";
    // Clears the remembered touch as well, which would otherwise last into the tests that follow.
    LastDevice::Reset();
}
