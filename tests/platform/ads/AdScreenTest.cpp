// The full-screen ad: answered with the mouse, keys or a controller, the game paused and deaf
// under it, one at a time.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/ads/AdScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/AdsRig.h"

namespace {
class AdScreenTest : public ::testing::Test {
protected:
    AdScreenTest() {
        Input::Reset();
        scope.engine().AddSystem(&input);
    }
    ~AdScreenTest() override {
        scope.engine().RemoveSystem(&input);
        Input::Reset();
    }
    void Show(AdScreen::Kind kind) {
        result.reset();
        AdScreen::Spec spec;
        spec.kind = kind;
        spec.network = "test network";
        ASSERT_TRUE(AdScreen::Show(spec, [this](ShowResult r) { result = r; }));
    }

    EngineScope scope;
    InputSystem input;
    AdsRig ads;  // close after 1 s, videos of 3 s
    std::optional<ShowResult> result;
};

// How the player answers, fed as the window feeds it.
enum class Answer { EscapeKey, ReturnKey, StartButton, AButton, ClickButton, TouchButton };

void Feed(Answer a, bool down) {
    // The screen's one button sits at the top right of a 1280 x 720 screen.
    const Vector2 onButton{1280 - 24 - 75, 720 - 24 - 28};
    switch (a) {
        case Answer::EscapeKey:
            Input::SetKey(KeyCode::Escape, down);
            break;
        case Answer::ReturnKey:
            Input::SetKey(KeyCode::Return, down);
            break;
        case Answer::StartButton:
            Input::SetButton("Pause", down);
            break;
        case Answer::AButton:
            Input::SetButton("Jump", down);
            break;
        case Answer::ClickButton:
            Input::SetMousePosition({onButton.x, onButton.y, 0});
            Input::SetKey(KeyCode::Mouse0, down);
            break;
        case Answer::TouchButton:
            Input::SetTouch(0, onButton, down);
            break;
    }
}

struct AnswerCase {
    AdScreen::Kind kind;
    float after;  // seconds
    Answer answer;
    std::optional<ShowResult> expected;  // nullopt: still up
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << (c.kind == AdScreen::Kind::Interstitial ? "interstitial" : "video") << " answered after "
        << c.after << " s by answer " << static_cast<int>(c.answer);
}

class AdScreenAnswers : public AdScreenTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AdScreenAnswers, EndAsTheirButtonSays) {
    const AnswerCase& c = GetParam();
    Show(c.kind);
    AdsRig::RealSeconds(scope, c.after);
    Feed(c.answer, true);
    scope.Frames(1);
    Feed(c.answer, false);
    scope.Frames(1);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(AdScreen::showing(), !c.expected.has_value());
}

using K = AdScreen::Kind;
using A = Answer;
INSTANTIATE_TEST_SUITE_P(Answers, AdScreenAnswers,
                         ::testing::Values(
                             // An interstitial closes only once its close button shows.
                             AnswerCase{K::Interstitial, 0.5f, A::EscapeKey, std::nullopt},
                             AnswerCase{K::Interstitial, 0.5f, A::ClickButton, std::nullopt},
                             AnswerCase{K::Interstitial, 1.1f, A::EscapeKey, ShowResult::Finished},
                             AnswerCase{K::Interstitial, 1.1f, A::ReturnKey, ShowResult::Finished},
                             AnswerCase{K::Interstitial, 1.1f, A::ClickButton, ShowResult::Finished},
                             AnswerCase{K::Interstitial, 1.1f, A::TouchButton, ShowResult::Finished},
                             AnswerCase{K::Interstitial, 1.1f, A::AButton, ShowResult::Finished},
                             // A video skipped while it runs is Skipped; closed after its end, Finished.
                             AnswerCase{K::RewardedVideo, 1.0f, A::EscapeKey, ShowResult::Skipped},
                             AnswerCase{K::RewardedVideo, 1.0f, A::ClickButton, ShowResult::Skipped},
                             AnswerCase{K::RewardedVideo, 1.0f, A::StartButton, ShowResult::Skipped},
                             AnswerCase{K::RewardedVideo, 1.0f, A::ReturnKey,
                                        std::nullopt},  // Return never skips
                             AnswerCase{K::RewardedVideo, 3.1f, A::ReturnKey, ShowResult::Finished},
                             AnswerCase{K::RewardedVideo, 3.1f, A::TouchButton, ShowResult::Finished},
                             AnswerCase{K::RewardedVideo, 3.1f, A::EscapeKey, ShowResult::Finished}));

TEST_F(AdScreenTest, TheGameIsPausedAndGetsNoInputUnderTheAd) {
    Time::timeScale = 0.5f;
    Input::SetKey(KeyCode::W, true);
    scope.Frames(1);
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Show(K::RewardedVideo);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    Input::SetKey(KeyCode::Return, true);  // no answer to a running video
    Input::SetButton("Jump", true);
    scope.Frames(1);
    ASSERT_TRUE(AdScreen::showing());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::anyKey());
    Input::SetKey(KeyCode::Escape, true);
    scope.Frames(1);
    EXPECT_EQ(result, ShowResult::Skipped);
    // Back: the time scale it had, and the key still held reads held without a new press.
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
}

TEST_F(AdScreenTest, TheVideoRunsOnRealTimeWhileTheGameIsStopped) {
    Show(K::RewardedVideo);
    const float gameTime = Time::time;
    scope.Frames(60);  // the screen's time scale 0 stops game time, not the countdown
    EXPECT_FLOAT_EQ(Time::time, gameTime);
    EXPECT_NEAR(AdScreen::secondsLeft(), 2.0f, 0.05f);
    EXPECT_FALSE(AdScreen::closeOffered());
    scope.Frames(121);
    EXPECT_TRUE(AdScreen::closeOffered());
}

TEST_F(AdScreenTest, OnlyOneAdAtATime) {
    Show(K::Interstitial);
    AdScreen::Spec other;
    bool called = false;
    EXPECT_FALSE(AdScreen::Show(other, [&](ShowResult) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(AdScreen::kind(), K::Interstitial);
}
}  // namespace
