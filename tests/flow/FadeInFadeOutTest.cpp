// The white screen: clear on start, white within 30 frames, clear again 3 s later over 5 s, all in
// game time.
#include <gtest/gtest.h>

#include "flow/FadeInFadeOut.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "support/GameTest.h"

namespace {

class FadeInFadeOutTest : public GameTest {
protected:
    // whiteScreen is assigned before any frame runs, so the fade that begins on start already has
    // its image.
    FadeInFadeOutTest() {
        GameObject* go = GameObject::Create("Fader");
        white = go->AddComponent<Image>();
        fader = go->AddComponent<FadeInFadeOut>();
        fader->whiteScreen = white;
    }
    Image* white = nullptr;
    FadeInFadeOut* fader = nullptr;
};

TEST_F(FadeInFadeOutTest, StartClearsTheScreenOverFiveSeconds) {
    // Half of the five seconds leaves half the alpha; 2.5 + 2.6 = 5.1 s is past the end.
    scope.Seconds(2.5f);
    EXPECT_NEAR(white->fadeAlpha(), 0.5f, 0.02f);
    scope.Seconds(2.6f);
    EXPECT_EQ(white->fadeAlpha(), 0);
}

TEST_F(FadeInFadeOutTest, FadeInIsWhiteWithinThirtyFramesAndClearsAfterThreeSeconds) {
    // Lets the clearing from the start finish, so the fade in begins at alpha 0 and 15 of its 30
    // frames give 0.5.
    scope.Seconds(5.1f);
    fader->FadeIn();
    scope.Frames(15);
    EXPECT_NEAR(white->fadeAlpha(), 0.5f, 0.05f);
    scope.Frames(16);
    EXPECT_EQ(white->fadeAlpha(), 1);
    // The three seconds run from the FadeIn call: 31 frames are about 0.52 s, plus 2.4 is 2.92,
    // still held. The next 2.7 s reach 5.62, about 2.6 s into the clearing, so alpha is near 0.48.
    scope.Seconds(2.4f);
    EXPECT_EQ(white->fadeAlpha(), 1) << "held white";
    scope.Seconds(0.2f + 2.5f);
    EXPECT_NEAR(white->fadeAlpha(), 0.5f, 0.03f);
}

TEST_F(FadeInFadeOutTest, APausedGameHoldsTheFade) {
    scope.Seconds(1);
    const float alpha = white->fadeAlpha();
    Time::timeScale = 0;
    scope.Frames(120);
    EXPECT_EQ(white->fadeAlpha(), alpha);
    Time::timeScale = 1;
}

}  // namespace
