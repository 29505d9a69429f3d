// The start video: the logo grows and turns into place while the title fades in, the picture goes
// to black just before the timed switch opens the menu, and a player may skip it with any input.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/LogoIntro.h"
#include "flow/SceneSwitch_KTN.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameTest.h"

namespace {

// The constructor loads an empty start scene and builds the logo, title and cover, plus an
// inactive object carrying both LogoIntro and the timed scene switch. Activating that object
// starts both clocks together: the intro animates the picture and the switch loads the menu. The
// skip test builds its own object instead, with only the switch connected.
class StartVideoTest : public GameTest {
protected:
    StartVideoTest() {
        content.Write("scenes/start.json", R"({"objects": []})");
        content.Write("scenes/menu.json", R"({"objects": []})");
        SceneManager::SetBuildList({{"StartVideo", "scenes/start.json"}, {"Menu", "scenes/menu.json"}});
        EXPECT_TRUE(SceneManager::LoadSceneNow("StartVideo"));
        logo = &GameObject::Create("Logo")->transform();
        // The resting pose differs from the defaults, so the test can tell a return to the logo's
        // own pose from a reset to scale 1 and no rotation.
        logo->SetLocalScale({2, 2, 2});
        logo->SetLocalRotation(Quaternion::Euler(0, 30, 0));
        title = GameObject::Create("Title")->AddComponent<Text>();
        cover = GameObject::Create("Cover")->AddComponent<Image>();
        GameObject* go = GameObject::Create("StartVideo");
        // Inactive until the test starts it, so the fields below are set before the components
        // run.
        go->SetActive(false);
        sceneSwitch = go->AddComponent<SceneSwitch_KTN>();
        // With the settings below, the reveal runs from 0 to 3 s, the fade to black from 3.5 to 4
        // s, and the menu opens at 4 s.
        sceneSwitch->time_ = 4;
        intro = go->AddComponent<LogoIntro>();
        intro->logo = logo;
        intro->fadeIn = {title};
        intro->cover = cover;
        intro->sceneSwitch = sceneSwitch;
        intro->revealSeconds = 3;
        intro->outroSeconds = 0.5f;
        intro->fromScale = 0.1f;
        intro->turnDegrees = 90;
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }

    ContentDir content;
    Transform* logo = nullptr;
    Text* title = nullptr;
    Image* cover = nullptr;
    SceneSwitch_KTN* sceneSwitch = nullptr;
    LogoIntro* intro = nullptr;
};

TEST_F(StartVideoTest, TheLogoComesIntoPlaceThenTheMenuOpensOutOfBlack) {
    intro->gameObject().SetActive(true);
    scope.Frames(1);
    // The start scale is 2 * 0.1 = 0.2; the tolerance covers the growth within the first frame.
    EXPECT_NEAR(logo->localScale().x, 0.2f, 0.05f) << "a tenth of its size";
    EXPECT_GT(Quaternion::Angle(logo->localRotation(), Quaternion::Euler(0, 30, 0)), 85.0f);
    EXPECT_LT(title->fadeAlpha(), 0.02f);
    EXPECT_EQ(cover->fadeAlpha(), 0);

    // About half of the three-second reveal. An even growth would put the scale near 1.1, so the
    // bound of 1.5 shows the easing, while the title fades evenly and stands at 0.5.
    scope.Seconds(1.5f);
    EXPECT_GT(logo->localScale().x, 1.5f) << "eased out: most of the way at half time";
    EXPECT_LT(logo->localScale().x, 2.0f);
    EXPECT_NEAR(title->fadeAlpha(), 0.5f, 0.03f);

    // Now 3.1 s in: the reveal is over and the pose must match exactly, but the fade to black has
    // not begun.
    scope.Seconds(1.6f);
    EXPECT_EQ(logo->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(logo->localRotation(), Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(title->fadeAlpha(), 1);
    EXPECT_EQ(cover->fadeAlpha(), 0) << "still the logo";

    scope.Seconds(0.65f);  // 3.75 s in: half way to black
    EXPECT_NEAR(cover->fadeAlpha(), 0.5f, 0.1f);
    EXPECT_EQ(Active(), "StartVideo");
    scope.Seconds(0.3f);
    EXPECT_EQ(Active(), "Menu");
}

// A key, a mouse button, a controller button or a touch skips to the menu at once; a video that is
// not skippable plays to its end.
TEST_F(StartVideoTest, AnyInputSkipsToTheMenu) {
    struct Case {
        const char* what;
        std::function<void(bool)> press;
    };
    const Case cases[] = {
        {"a key", [](bool down) { Input::SetKey(KeyCode::Space, down); }},
        {"a mouse button", [](bool down) { Input::SetKey(KeyCode::Mouse0, down); }},
        {"a controller button", [](bool down) { Input::SetButton("Jump", down); }},
        {"a touch",
         [](bool down) {
             Input::SetTouch(0, {640, 360}, down);
         }},
    };
    for (bool skippable : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (skippable ? "" : ", not skippable"));
            // Reload for each case, since a skipped one ends in the menu.
            ASSERT_TRUE(SceneManager::LoadSceneNow("StartVideo"));
            GameObject* go = GameObject::Create("StartVideo");
            auto* s = go->AddComponent<SceneSwitch_KTN>();
            s->time_ = 4;
            auto* video = go->AddComponent<LogoIntro>();
            video->sceneSwitch = s;
            video->skippable = skippable;
            // One second is far short of the four-second switch, so reaching the menu can only
            // come from the input.
            scope.Seconds(1);
            c.press(true);
            scope.Frames(1);
            c.press(false);
            scope.Frames(1);
            EXPECT_EQ(Active(), skippable ? "Menu" : "StartVideo");
            // Clear the input state so that nothing pressed here carries into the next case.
            Input::Reset();
        }
}

}  // namespace
