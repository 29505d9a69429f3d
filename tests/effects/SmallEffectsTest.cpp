// The small timed behaviours: self-removal after its time, the pick-up effect's half second once
// enabled, the money picture's removal by its event, the second effect 0.3 s on, the posed
// character's blend, place and gun, and a prop's clip started on start.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/ActiveOtherParticle.h"
#include "effects/AnimController.h"
#include "effects/AnimationPlay.h"
#include "effects/DestroyMoneyItem.h"
#include "effects/DestroyObject.h"
#include "effects/DestroyVfx.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PoseClip.h"
#include "platform/core/GameObject.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

using SmallEffectsTest = GameTest;

TEST_F(SmallEffectsTest, TimedRemovalsGoAfterTheirTime) {
    // Each row adds its behaviour through a function, because the rows differ in what they set up
    // as well as in type; lifetime is the time in seconds after which the object must be gone.
    const struct {
        const char* name;
        std::function<void(GameObject&)> add;
        float lifetime;
    } cases[] = {
        {"DestroyObjectDefault", [](GameObject& g) { g.AddComponent<DestroyObject>(); }, 3},
        {"DestroyObjectSet", [](GameObject& g) { g.AddComponent<DestroyObject>()->time = 1.2f; }, 1.2f},
        // The effect waits disabled under its coin; its half second runs from when it is enabled.
        {"DestroyVfx",
         [](GameObject& g) {
             auto* v = g.AddComponent<DestroyVfx>();
             v->SetEnabled(false);
         },
         0.5f},
    };
    for (const auto& c : cases) {
        // A Ref is tested here because it turns false once its object is destroyed, which a raw
        // pointer could not show.
        Ref<GameObject> go = GameObject::Create(c.name);
        c.add(*go);
        // Only the DestroyVfx row gets in here. Waiting 1 s, twice its half second, shows that the
        // time spent disabled does not count.
        if (auto* vfx = go->GetComponent<DestroyVfx>()) {
            scope.Seconds(1);
            EXPECT_TRUE(go) << "a disabled pick-up effect stays";
            vfx->SetEnabled(true);
        }
        // The two checks bracket the lifetime by 0.05 s on each side: for 1.2 the object must live
        // at 1.15 s and be gone at 1.25 s.
        scope.Seconds(c.lifetime - 0.05f);
        EXPECT_TRUE(go) << c.name;
        scope.Seconds(0.1f);
        EXPECT_FALSE(go) << c.name;
    }
}

TEST_F(SmallEffectsTest, MoneyPictureGoesOnItsEvent) {
    Ref<GameObject> note = GameObject::Create("MoneyNote");
    note->AddComponent<DestroyMoneyItem>();
    // Time alone must not remove the note; only the call to DestroyItem may.
    scope.Frames(10);
    ASSERT_TRUE(note);
    note->GetComponent<DestroyMoneyItem>()->DestroyItem();
    scope.Frames(1);
    EXPECT_FALSE(note);
}

TEST_F(SmallEffectsTest, TheOtherEffectComesOnAfterAThirdOfASecond) {
    GameObject* smoke = GameObject::Create("Smoke");
    smoke->SetActive(false);
    GameObject::Create("Flash")->AddComponent<ActiveOtherParticle>()->Obj = smoke;
    // 0.28 s lies just before the 0.3 s delay, and the further 0.04 s makes 0.32 s, just past it.
    scope.Seconds(0.28f);
    EXPECT_FALSE(smoke->activeSelf());
    scope.Seconds(0.04f);
    EXPECT_TRUE(smoke->activeSelf());

    // Declared only now, so the first half of the test runs with no error expected. The 0.4 s wait
    // carries the lonely object past its delay as well.
    ExpectErrors expected{"ActiveOtherParticle on 'Lonely' has no Obj"};
    GameObject::Create("Lonely")->AddComponent<ActiveOtherParticle>();
    scope.Seconds(0.4f);
}

TEST_F(SmallEffectsTest, APosedCharacterTakesItsBlendAndPlaceOnEveryEnableAndShowsItsGunOnTheEvent) {
    AllowErrors allowed{"parameter 'Blend'"};
    GameObject* spot = GameObject::Create("GuardSpot");
    spot->transform().SetPosition({4, 0, 9});
    GameObject* gun = GameObject::Create("Gun");
    gun->SetActive(false);
    GameObject* guard = GameObject::Create("Guard");
    auto* anim = guard->AddComponent<Animator>();
    auto* c = guard->AddComponent<AnimController>();
    c->blendNbr = 3;
    c->fixedPosition = &spot->transform();
    c->gun = gun;
    // AddComponent left the behaviour enabled before its fields were set. Switching it off and on
    // runs the enabling again, now with the blend, place and gun in place.
    c->SetEnabled(false);
    c->SetEnabled(true);
    EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 3);
    EXPECT_TRUE(guard->transform().position() == Vector3(4, 0, 9));
    c->GunActive();
    EXPECT_TRUE(gun->activeSelf());
    // Moved away from the spot so that the last position check can only pass if the second enable
    // puts the guard back.
    guard->transform().SetPosition({0, 0, 0});
    c->SetEnabled(false);
    // Disabling also hides the gun, so the next enable starts without it until the event comes
    // again.
    EXPECT_FALSE(gun->activeSelf());
    c->blendNbr = 1;
    c->SetEnabled(true);
    EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 1);
    EXPECT_TRUE(guard->transform().position() == Vector3(4, 0, 9));
}

TEST_F(SmallEffectsTest, APropPlaysItsClipFromStartAndAOneShotClipHoldsItsEnd) {
    PoseClip swing;
    swing.length = 1;
    swing.loop = false;
    // The first key list turns the board from 0 to 90 degrees about y, the second moves it from 0
    // to 2 in y, both over one second. The position keys add to the board's own local position of
    // 3: halfway gives 3 + 1 = 4 and 45 degrees, the end 3 + 2 = 5 and 90 degrees.
    swing.tracks.push_back({"Board", {{0, {0, 0, 0}}, {1, {0, 90, 0}}}, {{0, {0, 0, 0}}, {1, {0, 2, 0}}}});
    GameObject* sign = GameObject::Create("Sign");
    GameObject* board = GameObject::Create("Board");
    board->transform().SetParent(&sign->transform(), false);
    board->transform().SetLocalPosition({0, 3, 0});
    auto* clip = sign->AddComponent<Animation>();
    clip->clip = &swing;
    // With automatic play off, only AnimationPlay can have started the clip.
    clip->playAutomatically = false;
    sign->AddComponent<AnimationPlay>();
    scope.Seconds(0.5f);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_NEAR(board->transform().localPosition().y, 4, 0.05f);
    EXPECT_NEAR(board->transform().localEulerAngles().y, 45, 1.5f);
    // This makes 1.5 s in all, beyond the clip's length of 1, so playing has stopped and the board
    // must rest on the last keys.
    scope.Seconds(1);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_NEAR(board->transform().localPosition().y, 5, 1e-4f);
    EXPECT_NEAR(board->transform().localEulerAngles().y, 90, 1e-2f);

    ExpectErrors expected{"AnimationPlay on 'Bare' has no Animation"};
    GameObject::Create("Bare")->AddComponent<AnimationPlay>();
    scope.Frames(2);
}

}  // namespace
