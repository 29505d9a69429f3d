// The chain of scenes: the loading scene's bar and the scene it opens by mode, the cut-scene
// loader's frame-counted bar, the timed switches to the menu and the test panel's way back, each
// over small scene files of the same build order as the game's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "flow/GamePlayTest_KTN.h"
#include "flow/LevelLoader.h"
#include "flow/LoadingScene.h"
#include "flow/SceneSwitch_GP.h"
#include "flow/SceneSwitch_KTN.h"
#include "platform/anim/Timeline.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

// Writes down the loading bar as every frame leaves it.
class BarProbe : public Behaviour {
    GP_OBJECT(BarProbe, Behaviour)
public:
    static inline std::vector<float> seen;
    static inline std::vector<bool> allowed;
    void LateUpdate() override {
        auto* loading = GetComponent<LoadingScene>();
        seen.push_back(loading->filler->fillAmount);
        allowed.push_back(loading->async && loading->async->allowSceneActivation);
    }
};
GP_REGISTER(BarProbe)

std::string Named(const std::string& name) {
    return R"({"objects": [{"id": "root", "name": ")" + name + R"("}]})";
}

class SceneLoadingTest : public GameTest {
protected:
    SceneLoadingTest() {
        content.Write("scenes/start.json", Named("Intro"));
        content.Write("scenes/menu.json", Named("MenuRoot"));
        content.Write("scenes/loading.json", R"({"objects": [
          {"id": "bar", "name": "Bar", "components": [
            {"type": "Image", "imageType": "Filled", "fillAmount": 0},
            {"type": "LoadingScene", "filler": {"ref": "bar", "component": "Image"}},
            {"type": "BarProbe"}]}]})");
        content.Write("scenes/city.json", Named("CityRoot"));
        content.Write("scenes/cash.json", Named("CashRoot"));
        content.Write("scenes/gameplay.json", Named("GamePlayRoot"));
        content.Write("build.json", R"({"scenes": [
          {"name": "StartVideo", "path": "scenes/start.json"},
          {"name": "Menu", "path": "scenes/menu.json"},
          {"name": "LoadingScene", "path": "scenes/loading.json"},
          {"name": "Gameplay Openworld", "path": "scenes/city.json"},
          {"name": "FreeCashMode", "path": "scenes/cash.json"},
          {"name": "GamePlay", "path": "scenes/gameplay.json"},
          {"name": "CutScene", "path": "scenes/cutscene.json"}]})");
        // The loader stands before the cut-scene it pauses, which plays on awake.
        content.Write("scenes/cutscene.json", R"({"objects": [
          {"id": "loader", "name": "Loader", "components": [
            {"type": "LevelLoader", "timeline": {"ref": "cut", "component": "Timeline"}}]},
          {"id": "cut", "name": "CutScene", "components": [
            {"type": "Timeline", "duration": 20, "playOnAwake": true}]}]})");
        EXPECT_TRUE(SceneManager::Configure());
        BarProbe::seen.clear();
        BarProbe::allowed.clear();
    }
    ~SceneLoadingTest() override { SceneManager::Reset(); }

    static std::string Active() { return SceneManager::GetActiveScene().name; }
    // Frames (a millisecond of real time apart, for the loading thread) until `done`, at most 5 s.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            scope.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    ContentDir content;
};

// ---- the loading scene ----------------------------------------------------------------------------

// Mode 3 opens the free-cash scene; every other mode, the menu's untouched 0 among them, the city.
TEST_F(SceneLoadingTest, TheModeChoosesTheSceneThatOpens) {
    struct Case {
        int mode;
        const char* opens;
    };
    for (const Case& c :
         {Case{0, "Gameplay Openworld"}, Case{1, "Gameplay Openworld"}, Case{2, "Gameplay Openworld"},
          Case{3, "FreeCashMode"}, Case{4, "Gameplay Openworld"}, Case{5, "Gameplay Openworld"},
          Case{6, "Gameplay Openworld"}, Case{7, "Gameplay Openworld"}}) {
        SCOPED_TRACE(c.mode);
        GlobalConstant::Mode = c.mode;
        ASSERT_TRUE(SceneManager::LoadSceneNow("LoadingScene"));
        EXPECT_TRUE(FramesUntil([] { return Active() != "LoadingScene"; }));
        EXPECT_EQ(Active(), c.opens);
        EXPECT_EQ(GlobalConstant::Mode, c.mode) << "the mode is carried into the loaded scene";
    }
}

// The bar follows the load while it runs, stops at 0.9 (where a held-back load waits) and the
// scene opens at the end of the frame that lets it.
TEST_F(SceneLoadingTest, TheBarStopsAtNinetyPercentAndTheSceneOpens) {
    std::atomic<bool> gate{false};
    const int step = SceneManager::AddBackgroundStep([&](const PrefabData&) {
        while (!gate) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("LoadingScene"));
    // Read but held in the background step: the bar shows the part done and nothing opens.
    EXPECT_TRUE(FramesUntil([] { return !BarProbe::seen.empty() && BarProbe::seen.back() >= 0.5f; }));
    scope.Frames(20);
    EXPECT_EQ(Active(), "LoadingScene");
    EXPECT_GE(BarProbe::seen.back(), 0.5f);
    EXPECT_LT(BarProbe::seen.back(), 0.9f);
    EXPECT_FALSE(BarProbe::allowed.back()) << "activation is held until the bar reaches 0.9";

    gate = true;
    EXPECT_TRUE(FramesUntil([] { return Active() != "LoadingScene"; }));
    SceneManager::RemoveBackgroundStep(step);
    EXPECT_EQ(Active(), "Gameplay Openworld");
    ASSERT_FALSE(BarProbe::seen.empty());
    EXPECT_FLOAT_EQ(BarProbe::seen.back(), 0.9f) << "the last frame of the loading scene";
    EXPECT_TRUE(BarProbe::allowed.back());
    for (size_t i = 1; i < BarProbe::seen.size(); ++i) EXPECT_GE(BarProbe::seen[i], BarProbe::seen[i - 1]);
}

// The free-cash load keeps no handle: the bar stays as the scene drew it.
TEST_F(SceneLoadingTest, TheFreeCashLoadLeavesTheBarAlone) {
    GlobalConstant::Mode = 3;
    ASSERT_TRUE(SceneManager::LoadSceneNow("LoadingScene"));
    scope.Frames(1);
    auto* loading = GameObject::Find("Bar")->GetComponent<LoadingScene>();
    EXPECT_EQ(loading->async, nullptr);
    EXPECT_TRUE(FramesUntil([] { return Active() != "LoadingScene"; }));
    EXPECT_EQ(Active(), "FreeCashMode");
    for (float fill : BarProbe::seen) EXPECT_EQ(fill, 0);
}

// A gameplay scene that cannot be read leaves the player on the loading screen no longer than
// the load: one error line, and back to the menu.
TEST_F(SceneLoadingTest, AFailedLoadGoesBackToTheMenu) {
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        content.Write("scenes/city.json", "{ broken");
        content.Write("scenes/cash.json", "{ broken");
        ExpectErrors expected{"cannot be loaded", "did not open; back to the menu"};
        GlobalConstant::Mode = mode;
        ASSERT_TRUE(SceneManager::LoadSceneNow("LoadingScene"));
        EXPECT_TRUE(FramesUntil([] { return Active() != "LoadingScene"; }));
        EXPECT_EQ(Active(), "Menu");
    }
}

// ---- the cut-scene loader -------------------------------------------------------------------------

class LevelLoaderTest : public SceneLoadingTest {
protected:
    LevelLoaderTest() {
        EXPECT_TRUE(SceneManager::LoadSceneNow("StartVideo"));
        GameObject* go = GameObject::Create("CutScene");
        timeline = go->AddComponent<Timeline>();
        timeline->duration = 30;
        panel = GameObject::Create("LoadingPanel");
        panel->SetActive(false);
        skip = GameObject::Create("SkipButton");
        bar = GameObject::Create("Bar")->AddComponent<Image>();
        bar->fillAmount = 0;
        GameObject* host = GameObject::Create("Loader");
        host->SetActive(false);
        loader = host->AddComponent<LevelLoader>();
        loader->timeline = timeline;
        loader->loadingPannel = panel;
        loader->SkipButton = skip;
        loader->loagingBar = bar;
        timeline->Play();
        host->SetActive(true);
    }
    Timeline* timeline = nullptr;
    GameObject* panel = nullptr;
    GameObject* skip = nullptr;
    Image* bar = nullptr;
    LevelLoader* loader = nullptr;
};

TEST_F(LevelLoaderTest, TheCutSceneWaitsPausedUntilTheLoadingScreen) {
    EXPECT_FALSE(timeline->isPlaying());
    scope.Frames(100);
    EXPECT_EQ(Active(), "StartVideo") << "nothing loads before LoadScene";
    EXPECT_EQ(bar->fillAmount, 0);

    loader->LoadScene();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(skip->activeSelf());
    EXPECT_TRUE(loader->isLoading);
}

// In a scene file the loader pauses the cut-scene wherever the two stand, though the cut-scene
// starts playing as it wakes.
TEST_F(LevelLoaderTest, TheCutSceneOfASceneFileWaitsPausedToo) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("CutScene"));
    auto* cut = GameObject::Find("CutScene")->GetComponent<Timeline>();
    EXPECT_FALSE(cut->isPlaying());
    scope.Seconds(1);
    EXPECT_EQ(cut->time(), 0);
}

// The bar is a frame counter: eighty frames leave it just short of 0.8, the 81st opens "GamePlay",
// at any frame rate.
TEST_F(LevelLoaderTest, GamePlayOpensOnTheEightyFirstFrame) {
    for (float dt : {1.0f / 60, 1.0f / 15}) {
        SCOPED_TRACE(dt);
        ASSERT_TRUE(SceneManager::LoadSceneNow("StartVideo"));
        bar = GameObject::Create("Bar")->AddComponent<Image>();
        bar->fillAmount = 0;
        loader = GameObject::Create("Loader")->AddComponent<LevelLoader>();
        loader->loagingBar = bar;
        loader->LoadScene();
        scope.Frames(80, dt);
        EXPECT_EQ(Active(), "StartVideo");
        EXPECT_LT(bar->fillAmount, 0.8f);
        EXPECT_TRUE(loader->isLoading);
        scope.Frames(1, dt);
        EXPECT_EQ(Active(), "GamePlay");
    }
}

TEST_F(LevelLoaderTest, WithoutABarItCountsTheSameFrames) {
    loader->loagingBar = {};
    loader->LoadScene();
    scope.Frames(80);
    EXPECT_EQ(Active(), "StartVideo");
    scope.Frames(1);
    EXPECT_EQ(Active(), "GamePlay");
}

// ---- timed switches and the test panel -------------------------------------------------------------

// Both switches open the menu `time_` seconds after they start, not a frame before.
TEST_F(SceneLoadingTest, TimedSwitchesOpenTheMenu) {
    struct Case {
        bool ktn;
        int seconds;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 3}, Case{true, 0}}) {
        SCOPED_TRACE(std::string(c.ktn ? "SceneSwitch_KTN " : "SceneSwitch_GP ") + std::to_string(c.seconds));
        ASSERT_TRUE(SceneManager::LoadSceneNow("StartVideo"));
        GameObject* go = GameObject::Create("Switch");
        SceneSwitch_GP* s = c.ktn ? go->AddComponent<SceneSwitch_KTN>() : go->AddComponent<SceneSwitch_GP>();
        s->time_ = c.seconds;
        if (c.seconds > 0) {
            scope.Seconds(static_cast<float>(c.seconds) - 0.05f);
            EXPECT_EQ(Active(), "StartVideo");
        }
        scope.Seconds(0.1f);
        EXPECT_EQ(Active(), "Menu");
        EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    }
}

TEST_F(SceneLoadingTest, TheTestPanelShowsOnePanelAtATimeAndLeadsHome) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("StartVideo"));
    auto* panel = GameObject::Create("TestPanel")->AddComponent<GamePlayTest_KTN>();
    GameObject* pause = GameObject::Create("Pause");
    GameObject* over = GameObject::Create("GameOver");
    GameObject* success = GameObject::Create("Success");
    GameObject* on = GameObject::Create("GameOn");
    for (GameObject* p : {pause, over, success}) p->SetActive(false);
    panel->pasuePannel = pause;
    panel->gameOverPannel = over;
    panel->gameSuccessPannel = success;
    panel->gameOn = on;
    // Which of pause, game over, success and the play screen are shown.
    auto shown = [&] {
        std::string s;
        for (GameObject* p : {pause, over, success, on}) s += p->activeSelf() ? '1' : '0';
        return s;
    };
    struct Step {
        void (GamePlayTest_KTN::*press)();
        const char* after;
    };
    for (const Step& step :
         {Step{&GamePlayTest_KTN::btnPause, "1000"}, Step{&GamePlayTest_KTN::btnBack, "0001"},
          Step{&GamePlayTest_KTN::btnGameOver, "0100"}, Step{&GamePlayTest_KTN::btnGameSuccess, "0110"},
          Step{&GamePlayTest_KTN::btnBack, "0001"}}) {
        (panel->*step.press)();
        EXPECT_EQ(shown(), step.after);
    }
    panel->btnGameOver();
    panel->btnBackMainMenu();
    EXPECT_EQ(shown(), "0000") << "the panels close; the play screen is left to the menu";
    scope.Frames(1);
    EXPECT_EQ(Active(), "Menu");
}

}  // namespace
