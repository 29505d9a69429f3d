// The labels that type themselves, the game-over text that restarts the scene, and the cut-scene's
// skip with its frame-counting bar.
#include <gtest/gtest.h>

#include <string>

#include "missions/GameOvertTextType.h"
#include "missions/SkipButtonControl.h"
#include "missions/TypeWriter.h"
#include "platform/anim/Timeline.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/GameTest.h"

namespace {

// Runs the two self-typing labels and the cut-scene's skip in a small content folder holding two
// scenes, Ending and GamePlay, with one marker object each. The fixture writes the files,
// configures the scene manager from them and loads Ending, so each test starts in that scene.
// Tests then step the clock by seconds or by frames and read the label's text, the bar's fill or
// the active scene's name.
class GuideTypersTest : public GameTest {
protected:
    GuideTypersTest() {
        content.Write("build.json", R"({ "scenes": [
          { "name": "Ending", "path": "scenes/ending.json" }, { "name": "GamePlay", "path": "scenes/gameplay.json" } ] })");
        for (const char* scene : {"ending", "gameplay"})
            content.Write(std::string("scenes/") + scene + ".json",
                          R"({ "objects": [ { "id": "m", "name": "Marker" } ] })");
        EXPECT_TRUE(SceneManager::Configure());
        EXPECT_TRUE(SceneManager::LoadSceneNow("Ending"));
    }
    // A label with this text, typing itself with T.
    template <class T>
    Text* Typing(const std::string& text) {
        GameObject* go = GameObject::Create("Label");
        go->SetActive(false);
        Text* label = go->AddComponent<Text>();
        label->text = text;
        go->AddComponent<T>();
        go->SetActive(true);  // created as a scene creates it: the text is there before it wakes
        return label;
    }

    ContentDir content;
};

TEST_F(GuideTypersTest, TypeWriterTypesItsOwnTextACharacterEverySixHundredthsOfASecond) {
    Text* label = Typing<TypeWriter>("Go!");
    // The first character is there without a wait. The second comes at 0.06 s, so 0.05 s still
    // shows "G" and 0.08 s shows "Go"; the third at 0.12 s is well inside the last wait.
    EXPECT_EQ(label->text, "G");
    EXPECT_EQ(label->GetComponent<TypeWriter>()->story, "Go!");
    scope.Seconds(0.05f);
    EXPECT_EQ(label->text, "G");
    scope.Seconds(0.03f);
    EXPECT_EQ(label->text, "Go");
    scope.Seconds(0.2f);
    EXPECT_EQ(label->text, "Go!");
}

TEST_F(GuideTypersTest, TheGameOverTextRestartsTheSceneTwoSecondsAfterItsLastCharacter) {
    for (const char* text : {"", "GAME OVER"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Ending"));
        const float created = Time::time;
        // A Ref turns false once its object is destroyed, which is how the loop sees the reload; a
        // raw pointer would dangle there.
        Ref<Text> label = Typing<GameOvertTextType>(text);
        float whole = -1;  // when the whole text was on the label
        while (label && Time::time - created < 10) {
            if (whole < 0 && label->text == text) whole = Time::time;
            scope.Frames(1);
        }
        ASSERT_FALSE(label) << "the scene was reloaded";
        EXPECT_NEAR(Time::time - whole, 2.0f, 1.5f / 60);
        // Nine characters have eight gaps of 0.2 s, so "GAME OVER" takes at least 1.6 s. An empty
        // text is whole at once, at 0 s, hence the bound just below zero.
        EXPECT_GT(whole - created, std::string(text).size() > 1 ? 1.6f : -0.001f) << "0.2 s a character";
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Ending");
    }
}

TEST_F(GuideTypersTest, SkippingTheCutSceneLoadsGamePlayOnThe81stFrameAtAnyFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Ending"));
        GameObject* go = GameObject::Create("CutScene");
        auto* timeline = go->AddComponent<Timeline>();
        timeline->duration = 60;
        timeline->Play();
        auto* skip = go->AddComponent<SkipButtonControl>();
        skip->skipButton = GameObject::Create("Skip");
        skip->loadingPannel = GameObject::Create("Loading");
        skip->loadingPannel->SetActive(false);
        skip->loagingBar = skip->loadingPannel->AddComponent<Image>();
        skip->loagingBar->fillAmount = 0;
        skip->timeline = timeline;
        scope.Frames(1, dt);

        skip->LoadScene();
        EXPECT_FALSE(skip->skipButton->activeSelf());
        EXPECT_TRUE(skip->loadingPannel->activeSelf());
        EXPECT_FALSE(timeline->isPlaying());
        // Eighty frames last 2.67 s at 30 frames a second but 0.56 s at 144, so a bar that ran on
        // seconds would fail at one of the rates.
        scope.Frames(80, dt);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "Ending");
        EXPECT_LT(skip->loagingBar->fillAmount, 0.8f);
        scope.Frames(1, dt);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
    }
}

}  // namespace
