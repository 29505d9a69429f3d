// The dialogue panel: typing, skip, continue, the ad placement of the first continue, and the hero
// let go by the last continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/GuideRig.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"

namespace {

using G = GlobalConstant;

// Drives a hand-built dialogue panel frame by frame: Open hands over the sentences and starts the
// typing, Frames lets it go on, and the tests call the controller's button methods directly. The
// outcome is read from the label, the two buttons, turn, and the hero's isKinematic together with
// the global isguide. offersSkip and offersContinue each demand that the other button be off, so
// neither holds with both on or both off.
class GuideDialogueTest : public GameTest {
protected:
    GuideDialogueTest() {
        Physics::gravity = Vector3::zero();
        hero = rigs::MakeHero("Hero", {20, 0, 0});
        hero.body->useGravity = false;
        d = rigs::MakeDialogue();
        Frames(1);  // the controller finds the hero
    }
    void Frames(int n) { scope.Frames(n); }  // 1/60 s each: longer than one character's 0.01 s
    const std::string& label() const { return d.sentence->text; }
    bool offersSkip() const { return d.btnSkip->activeSelf() && !d.btnContinue->activeSelf(); }
    bool offersContinue() const { return d.btnContinue->activeSelf() && !d.btnSkip->activeSelf(); }
    void Open(std::vector<std::string> sentences) {
        d.controller->sentenceList = std::move(sentences);
        d.btnSkip->SetActive(true);  // as the guide point does
        d.controller->ShowText();
    }

    rigs::Hero hero;
    rigs::Dialogue d;
};

TEST_F(GuideDialogueTest, ASentenceTypesOneWholeCharacterAFrameThenOffersContinue) {
    // 23 characters in 26 bytes: é, ñ and Ü take two bytes each in UTF-8, so a label cut by bytes
    // would show half a character.
    const std::string sentence = "Café, señor? Ja, Übung!";
    Open({sentence});
    EXPECT_TRUE(d.panel->activeSelf());
    EXPECT_FALSE(d.mainControl->activeSelf());
    std::vector<std::string> seen{label()};
    // The limit ends the loop if continue never comes; 23 characters at one a frame stay far below
    // 100.
    while (offersSkip() && seen.size() < 100) {
        Frames(1);
        seen.push_back(label());
    }
    EXPECT_EQ(seen.back(), sentence);
    EXPECT_TRUE(offersContinue());
    for (size_t i = 1; i < seen.size(); ++i) {
        const std::string& before = seen[i - 1];
        const std::string& now = seen[i];
        ASSERT_EQ(sentence.compare(0, now.size(), now), 0) << "'" << now << "' is how the sentence starts";
        const size_t grown = now.size() - before.size();
        if (grown == 0 && now == sentence) continue;  // continue comes one character's wait after the last
        // If an earlier frame added nothing, this reads the string's terminating zero; one byte is
        // then expected and the check below fails.
        const auto lead = static_cast<unsigned char>(now[before.size()]);
        EXPECT_EQ(grown, lead >= 0xC0 ? 2u : 1u) << "one character, never half of one: '" << now << "'";
    }
}

TEST_F(GuideDialogueTest, SkipWhileTypingShowsTheWholeSentenceAndOffersContinue) {
    const std::string sentence = "The gym is across the street, past the fountain.";
    Open({sentence, "Then the club."});
    Frames(3);
    // After three frames the typing must still be under way, or skip would have nothing to cut
    // short.
    ASSERT_LT(label().size(), sentence.size());
    ASSERT_TRUE(offersSkip());
    d.controller->skipBtn();
    Frames(1);
    EXPECT_EQ(label(), sentence);
    EXPECT_TRUE(offersContinue());
    // The flag must be used up by this sentence, so that the next one starts at its first letter
    // instead of appearing whole.
    EXPECT_FALSE(d.controller->isSkip);
    Frames(2);
    EXPECT_EQ(label(), sentence) << "typing has stopped";

    // No frame runs between this press and the checks, so the call itself must type the first
    // character.
    d.controller->ContinueButton();
    EXPECT_EQ(d.controller->turn, 1);
    EXPECT_TRUE(offersSkip());
    EXPECT_EQ(label(), "T") << "the next sentence types from its start";
}

TEST_F(GuideDialogueTest, OnlyTheFirstContinueShowsTheAdPlacementAndOnlyForFiveSeconds) {
    d.controller->skipBtn();  // a press before the dialogue opened is not the first sentence's skip
    Open({"One.", "Two.", "Three."});
    Frames(1);
    EXPECT_NE(label(), "One.") << "typing, not skipped";
    scope.Seconds(0.2f);
    d.controller->ContinueButton();
    EXPECT_TRUE(d.ads->activeSelf());
    // The checks at 4.9 s and then 5.1 s after the press lie on either side of the five seconds.
    scope.Seconds(4.9f);
    EXPECT_TRUE(d.ads->activeSelf());
    scope.Seconds(0.2f);
    EXPECT_FALSE(d.ads->activeSelf());
    d.controller->ContinueButton();
    EXPECT_EQ(d.controller->turn, 2);
    EXPECT_FALSE(d.ads->activeSelf());
    scope.Seconds(6);
    EXPECT_FALSE(d.ads->activeSelf());
}

TEST_F(GuideDialogueTest, TheLastContinueLetsTheHeroGo) {
    rigs::Point p = rigs::MakePoint("Point", {0, 0, 0}, d.controller);
    p.guide->isDialoguePoint = true;
    p.guide->sentenceList = {"Hi.", "Bye."};
    Frames(2);
    // He starts 20 away from a trigger of radius 1.5, so this move begins a real contact, which
    // opens the dialogue.
    hero.go->transform().SetPosition({0, 0, 0});
    Frames(4);
    ASSERT_TRUE(hero.body->isKinematic);
    ASSERT_TRUE(G::isguide);
    for (int turn = 1; turn <= 2; ++turn) {
        scope.Seconds(0.2f);
        ASSERT_TRUE(offersContinue()) << turn;
        d.controller->ContinueButton();
        EXPECT_EQ(G::isguide, turn < 2);
        EXPECT_EQ(hero.body->isKinematic, turn < 2);
    }
    EXPECT_EQ(d.controller->turn, 0);
    EXPECT_FALSE(d.panel->activeSelf());
    EXPECT_TRUE(d.mainControl->activeSelf());
}

TEST_F(GuideDialogueTest, ExitClosesThePanelButKeepsTheDialoguesState) {
    Open({"One.", "Two."});
    scope.Seconds(0.2f);
    d.controller->ContinueButton();
    d.controller->ExitButton();
    EXPECT_FALSE(d.panel->activeSelf());
    EXPECT_TRUE(d.mainControl->activeSelf());
    // Closing leaves turn at the second sentence, whereas the last continue sets it back to 0.
    EXPECT_EQ(d.controller->turn, 1);
}

TEST_F(GuideDialogueTest, ADialogueWithoutSentencesIsReportedAndLetsTheHeroGo) {
    ExpectErrors expected{"GuidController on 'Guide': no sentence 0"};
    // The hero is held here as a guide point would hold him, so that his release can be seen.
    G::isguide = true;
    hero.body->isKinematic = true;
    Open({});
    EXPECT_FALSE(d.panel->activeSelf());
    EXPECT_TRUE(d.mainControl->activeSelf());
    EXPECT_FALSE(G::isguide);
    EXPECT_FALSE(hero.body->isKinematic);
}

}  // namespace
