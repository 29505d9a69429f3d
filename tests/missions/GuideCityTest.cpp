// The guide's dialogue panel and white screen as the generated city lays them out.
#include <gtest/gtest.h>

#include "flow/FadeInFadeOut.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/GuidController.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

// Loads the generated city and uses the dialogue panel and white screen found in it, so the
// scene's own references are under test and not a hand-built rig. The fixture runs two frames
// after loading before it looks up the guide's controller; each test then reaches the other
// objects through the fields of what it found.
class GuideCityTest : public GameTest {
protected:
    GuideCityTest() {
        EXPECT_EQ(LoadCity(), 0);
        scope.Frames(2);
        guide = Object::FindObjectOfType<GuidController>(true);
    }
    static void Press(const Ref<GameObject>& button) {
        // A failed ASSERT returns from Press alone, so a hidden button is not clicked but the
        // calling test goes on.
        ASSERT_TRUE(button && button->activeInHierarchy()) << "the button is shown";
        button->GetComponent<Button>()->Click();
    }
    GuidController* guide = nullptr;
};

TEST_F(GuideCityTest, ThePanelsButtonsSkipAndContinueTheDialogue) {
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->player.get(), GameController::Instance->playerObj.get());
    EXPECT_FALSE(guide->guidPannel->activeSelf());
    EXPECT_FALSE(guide->adscallerpanel->activeSelf());
    guide->sentenceList = {"Welcome to the city, stranger.", "Now go."};
    guide->btnSkip->SetActive(true);
    guide->ShowText();
    EXPECT_FALSE(guide->mainControl->activeSelf());
    scope.Frames(3);
    // Three frames type just the start of these 30 characters, so the whole sentence one frame
    // later is the work of skip.
    Press(guide->btnSkip);
    scope.Frames(1);
    EXPECT_EQ(guide->sentence->text, "Welcome to the city, stranger.");
    Press(guide->btnContinue);
    EXPECT_EQ(guide->turn, 1);
    EXPECT_TRUE(guide->adscallerpanel->activeSelf());
    // "Now go." has seven characters at one a frame, so 0.3 s is enough for continue to be shown
    // again.
    scope.Seconds(0.3f);
    Press(guide->btnContinue);
    EXPECT_FALSE(guide->guidPannel->activeSelf());
    EXPECT_TRUE(guide->mainControl->activeSelf());
}

TEST_F(GuideCityTest, TheWhiteScreenCoversTheWholeHudClearsAtTheStartAndTakesNoClicks) {
    auto* fader = Object::FindObjectOfType<FadeInFadeOut>(true);
    ASSERT_TRUE(fader && fader->whiteScreen);
    Transform& screen = fader->whiteScreen->transform();
    ASSERT_NE(screen.parent(), nullptr);
    EXPECT_EQ(screen.GetSiblingIndex(), screen.parent()->childCount() - 1) << "drawn over everything";
    EXPECT_FALSE(fader->whiteScreen->raycastTarget);
    EXPECT_GT(fader->whiteScreen->fadeAlpha(), 0.9f) << "white as the city appears";
    scope.Seconds(5.1f);
    EXPECT_EQ(fader->whiteScreen->fadeAlpha(), 0);
}

}  // namespace
