// The screen-level helpers around the scene changes: the white-screen event pair, the quality chosen
// by memory, the conversions from the 1280 x 720 layout, the start video's root and the quit control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/AppController_KTN.h"
#include "flow/ApplicationManager.h"
#include "flow/FadeInFadeOut.h"
#include "flow/ScreenManager.h"
#include "flow/StartVideoController.h"
#include "flow/SystemMemoryManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Application.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/Screen.h"
#include "platform/device/SystemInfo.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "support/GameTest.h"

namespace {

using App = AppController_KTN;

// Each test drives one helper through the platform's global state (screen size, reported memory,
// quality level, quit request) or through objects it creates, and then reads the result back. The
// setters change process-wide values that outlive a test, so the destructor puts them back. Timed
// behaviour is stepped with scope.Seconds and scope.Frames, so every expectation belongs to a
// point on that simulated clock.
class ScreenHelpersTest : public GameTest {
protected:
    // Cleaning up in the destructor also covers a test that a failed ASSERT ends early.
    ~ScreenHelpersTest() override {
        Screen::SetSize(1280, 720);
        SystemInfo::SetSystemMemorySizeForTests(std::nullopt);
        QualitySettings::ResetToDefaults();
        Application::ClearQuitRequest();
    }
};

// ---- ScreenManager --------------------------------------------------------------------------------

// FadeIn whitens the screen; two seconds later FadeOut clears it and switches the objects, the
// "on" list first: an object in both lists ends switched off.
TEST_F(ScreenHelpersTest, WhiteScreenEventSwitchesTheObjectsTwoSecondsAfterFadeIn) {
    GameObject* go = GameObject::Create("Fader");
    auto* white = go->AddComponent<Image>();
    auto* fader = go->AddComponent<FadeInFadeOut>();
    fader->whiteScreen = white;
    auto* screen = GameObject::Create("Screen")->AddComponent<ScreenManager>();
    screen->fadeInOut = fader;
    GameObject* interior = GameObject::Create("Interior");
    GameObject* street = GameObject::Create("Street");
    GameObject* both = GameObject::Create("Both");
    interior->SetActive(false);
    both->SetActive(false);
    screen->ObjectOn = {interior, both};
    screen->ObjectOf = {street, both};
    // The fader also clears the screen when the scene starts, over five seconds. Waiting 5.1 s
    // brings the alpha to exactly 0, so the whitening measured next comes from FadeIn alone.
    scope.Seconds(5.1f);  // the scene's own clearing is over
    ASSERT_EQ(white->fadeAlpha(), 0);

    screen->FadeIn();
    scope.Seconds(1.0f);
    EXPECT_EQ(white->fadeAlpha(), 1);
    EXPECT_FALSE(interior->activeSelf()) << "nothing switches while the screen turns white";
    EXPECT_TRUE(street->activeSelf());
    // This makes 2.05 s since FadeIn, just past the two-second mark where the objects switch.
    scope.Seconds(1.05f);
    EXPECT_TRUE(interior->activeSelf());
    EXPECT_FALSE(street->activeSelf());
    // It began inactive, was switched on with the first list and off again with the second. The
    // opposite order would leave it active.
    EXPECT_FALSE(both->activeSelf());
    // Clearing began at about 2 s, so some 0.55 s of its five seconds have passed. An even fade
    // would stand near 0.89, between the two bounds below.
    scope.Seconds(0.5f);
    EXPECT_LT(white->fadeAlpha(), 1) << "clearing again";
    EXPECT_GT(white->fadeAlpha(), 0.8f) << "over five seconds";
}

// ---- SystemMemoryManager -----------------------------------------------------------------------------

TEST_F(ScreenHelpersTest, QualityFollowsTheMachinesMemory) {
    struct Case {
        int megabytes, level;
    };
    std::vector<std::pair<int, bool>> applied;
    const int token = QualitySettings::AddChangeListener(
        [&](int level, bool expensive) { applied.emplace_back(level, expensive); });
    // The values sit on both sides of each limit: 2049 gives level 2 but 2048 gives 1, and 1501
    // gives 1 but 1500 gives 0. A reported size of 0 falls into the lowest level.
    for (const Case& c : {Case{16000, 2}, Case{2049, 2}, Case{2048, 1}, Case{1501, 1}, Case{1500, 0},
                          Case{512, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.megabytes);
        EXPECT_EQ(SystemMemoryManager::QualityForMemory(c.megabytes), c.level);
        SystemInfo::SetSystemMemorySizeForTests(c.megabytes);
        // Start from a level other than the expected one (2 when 1 is expected, otherwise 1), so
        // that the component has a real change to make.
        QualitySettings::SetQualityLevel(c.level == 1 ? 2 : 1, false);
        // Drop what the set-up call above may have reported; the size check below must count only
        // the component's own change.
        applied.clear();
        GameObject::Create("Memory")->AddComponent<SystemMemoryManager>();
        scope.Frames(1);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_TRUE(applied[0].second) << "applied with the expensive changes";
    }
    // The listener refers to the local vector, so it has to go before the vector does.
    QualitySettings::RemoveChangeListener(token);
}

// ---- AppController_KTN ------------------------------------------------------------------------------

// The reference size maps onto the whole screen and back, exactly, on any screen; values in between
// land where the hand-computed layout puts them, and a round trip comes back to its value.
TEST_F(ScreenHelpersTest, ReferenceLayoutAndScreenConvertBothWays) {
    struct Case {
        int width, height;
        float layoutX, screenX;  // a layout width and its width on this screen, by hand
        float layoutY, screenY;
    };
    // Width and height scale separately, by width / 1280 and height / 720. On 800 x 600, 640
    // becomes 640 * 800 / 1280 = 400 and 360 becomes 360 * 600 / 720 = 300. On 2340 x 1080, 320
    // becomes 585 while the full height of 720 becomes 1080.
    for (const Case& c : {Case{1280, 720, 640, 640, 360, 360}, Case{800, 600, 640, 400, 360, 300},
                          Case{1920, 1080, 100, 150, 90, 135}, Case{2340, 1080, 320, 585, 720, 1080},
                          Case{1366, 768, 1000, 1067.1875f, 1, 1.0666667f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        // The reference size is compared exactly, without tolerance, because a layout edge has to
        // meet the screen edge; the values in between allow for float rounding.
        EXPECT_EQ(App::getMWidth(1280), static_cast<float>(c.width));
        EXPECT_EQ(App::getMHeight(720), static_cast<float>(c.height));
        EXPECT_EQ(App::getRWidth(static_cast<float>(c.width)), 1280);
        EXPECT_EQ(App::getRHeight(static_cast<float>(c.height)), 720);
        EXPECT_FLOAT_EQ(App::getMWidth(c.layoutX), c.screenX);
        EXPECT_FLOAT_EQ(App::getMHeight(c.layoutY), c.screenY);
        EXPECT_FLOAT_EQ(App::getRWidth(c.screenX), c.layoutX);
        EXPECT_FLOAT_EQ(App::getRHeight(c.screenY), c.layoutY);
        for (float v : {0.0f, 1.0f, 37.5f, 333.0f, 1279.0f}) {
            // The tolerance grows with the value, from 0.0001 at 0 to 0.128 at 1279. The added 1
            // keeps it above zero when v is 0.
            EXPECT_NEAR(App::getRWidth(App::getMWidth(v)), v, 1e-4f * (1 + v));
            EXPECT_NEAR(App::getRHeight(App::getMHeight(v)), v, 1e-4f * (1 + v));
        }
    }
}

TEST_F(ScreenHelpersTest, ButtonsAndCollidersSwitchAsAGroup) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* bare = GameObject::Create("NoCollider");
    GameObject* gone = GameObject::Create("Gone");
    auto* ca = a->AddComponent<BoxCollider>();
    auto* cb = b->AddComponent<BoxCollider>();
    // The group mixes ordinary objects with one that has no collider and one that is destroyed
    // before use; neither may stop the others from switching.
    const std::vector<Ref<GameObject>> group{a, b, bare, gone};
    Object::Destroy(gone);
    // Let the destruction take effect, so the group really holds a reference to a dead object.
    scope.Frames(1);

    // The flag is the state to set: despite the name, false switches the group off and true
    // switches it on.
    App::ButtonsOff(group, false);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(bare->activeSelf());
    App::ButtonsOff(group, true);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf() && bare->activeSelf());

    App::CollidersOff(group, false);
    EXPECT_FALSE(ca->enabled());
    EXPECT_FALSE(cb->enabled());
    EXPECT_TRUE(a->activeSelf()) << "only the colliders switch";
    App::CollidersOff(group, true);
    EXPECT_TRUE(ca->enabled() && cb->enabled());
}

// ---- StartVideoController, ApplicationManager -------------------------------------------------------

TEST_F(ScreenHelpersTest, StartVideoStandsAtTheRootWhereItWas) {
    GameObject* parent = GameObject::Create("Holder");
    parent->transform().SetPosition({5, 0, 0});
    GameObject* video = GameObject::Create("Video");
    // Keep the object inactive while it is parented and placed, so the component wakes only on the
    // activation below. The checks follow that call without a frame in between, so the move must
    // happen during activation.
    video->SetActive(false);
    // Passing false keeps the local values instead of the world position.
    video->transform().SetParent(&parent->transform(), false);
    video->transform().SetLocalPosition({0, 2, 0});
    video->AddComponent<StartVideoController>();
    video->SetActive(true);
    EXPECT_EQ(video->transform().parent(), nullptr);
    // The world position survives leaving the parent: (5, 0, 0) plus the local (0, 2, 0).
    EXPECT_EQ(video->transform().position(), Vector3(5, 2, 0));
}

TEST_F(ScreenHelpersTest, QuitControlEndsTheGame) {
    GameObject::Create("App")->AddComponent<ApplicationManager>()->Quit();
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
