// The input map: file loading, the SDL source feeding mapped names, remaps kept in the settings store.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/SdlInput.h"

namespace {
SDL_Event Key(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
}

class Mapping : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsStore::OpenGlobalInMemory();
        Input::Reset();
        map.SetDefaults();
    }
    void TearDown() override {
        InputMap::Current().SetDefaults();
        SettingsStore::CloseGlobal();
        Input::Reset();
    }
    InputMap& map = InputMap::Current();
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
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    sdl.Handle(Key(SDL_SCANCODE_A, true));  // both sides held: they cancel
    sdl.Handle(Key(SDL_SCANCODE_SPACE, false));
    sdl.EndOfEvents();
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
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
    a.caxis.value = -32767;  // pushed up
    sdl.Handle(a);
    sdl.EndOfEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1, 1e-4f) << "SDL's y grows downwards; the map inverts it";
}

TEST_F(Mapping, FileReplacesTheMapAndBrokenFileKeepsDefaults) {
    ASSERT_TRUE(map.LoadJson(R"({"buttons": {"Dance": {"keys": ["K"]}},
                                "axes": {"Joystick Move X": {"positive": ["L"], "negative": ["J"]}}})", "test map"));
    EXPECT_EQ(map.buttons.count("Dance"), 1u);
    EXPECT_EQ(map.buttons.count("Jump"), 0u);
    LogCapture log;
    EXPECT_FALSE(map.LoadJson(R"({"buttons": {"Dance": {"keys": ["NoSuchKey"]}}})", "broken map"));
    EXPECT_EQ(log.Count("broken map: button 'Dance'"), 1);
    EXPECT_EQ(map.buttons.count("Jump"), 1u) << "back to the built-in map";
}

TEST_F(Mapping, RemapIsSavedAndReadBack) {
    ASSERT_TRUE(map.Remap("Jump", "", {KeyCode::J}));
    ASSERT_TRUE(map.Remap("Horizontal", "positive", {KeyCode::L, KeyCode::RightArrow}));
    EXPECT_EQ(PlayerPrefs::GetString("input.Jump", ""), "J");
    EXPECT_EQ(PlayerPrefs::GetString("input.Horizontal.positive", ""), "L,RightArrow");
    map.SetDefaults();  // a new start reads the saved keys again
    EXPECT_EQ(map.buttons["Jump"].keys, std::vector<KeyCode>{KeyCode::J});
    EXPECT_EQ(map.axes["Horizontal"].positive, (std::vector<KeyCode>{KeyCode::L, KeyCode::RightArrow}));
    map.ResetRemap("Jump", "");
    EXPECT_EQ(map.buttons["Jump"].keys, std::vector<KeyCode>{KeyCode::Space});
    EXPECT_FALSE(PlayerPrefs::HasKey("input.Jump"));
    LogCapture log;
    EXPECT_FALSE(map.Remap("Teleport", "", {KeyCode::T}));
    EXPECT_EQ(log.ErrorCount(), 1);
}
