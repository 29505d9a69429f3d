// The alarm sampler: gunfire and the police alert reach the enabled people within 30 units of its
// centre once, within one pass; a flag stays up until someone is there to hear it.
#include "city/NearObjectController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"

namespace {

using G = GlobalConstant;

class NearObjectControllerTest : public GameTest {
protected:
    NearObjectControllerTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = Vector3::zero();
        GameController::Instance.Reset();
        centre = GameObject::Create("Hero");
        sampler = GameObject::Create("Alarms")->AddComponent<NearObjectController>();
        sampler->areaCenterPoint = &centre->transform();
    }
    ~NearObjectControllerTest() override { GameController::Instance.Reset(); }

    // A Fighter as the city builds one (without a navigation agent: it stands where it is put). Its
    // reaction to an alarm is the "RunOnfire" animation flag.
    AICharacterControl* Person(const Vector3& at) {
        GameObject* go = GameObject::Create("Person");
        go->tag = "Human";
        go->layer = 15;
        go->transform().SetPosition(at);
        go->AddComponent<Rigidbody>()->isKinematic = true;
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        capsule->isTrigger = true;
        go->AddComponent<Animator>()->SetController(
            Assets::Load<AnimatorController>("controllers/pedestrian.json"));
        go->AddComponent<StatusInGame>();
        auto* ai = go->AddComponent<AICharacterControl>();
        ai->charaterAction = CharacterAction::Fighter;
        return ai;
    }
    static bool Reacted(AICharacterControl* ai) { return ai->GetComponent<Animator>()->GetBool("RunOnfire"); }
    static void Calm(AICharacterControl* ai) { ai->GetComponent<Animator>()->SetBool("RunOnfire", false); }

    GameObject* centre;
    NearObjectController* sampler;
};

// On the ground plane around the centre, at these distances (a person's capsule is 0.3 wide).
Vector3 At(float distance, float angle) {
    return {distance * std::cos(angle), 0, distance * std::sin(angle)};
}

TEST_F(NearObjectControllerTest, ThreeWithinReachReactOnceWithinAPassOneBeyondDoesNot) {
    struct Case {
        const char* centre;
        bool ownCentre;  // else the hero the bootstrap put in play
    } cases[] = {{"its own centre", true}, {"the hero in play", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre);
        GameObject* boot = nullptr;
        if (!c.ownCentre) {
            sampler->areaCenterPoint = nullptr;
            boot = GameObject::Create("GameController");
            boot->SetActive(false);
            auto* gc = boot->AddComponent<GameController>();
            gc->MainPlayer = &centre->transform();
            GameController::Instance = gc;
        }
        centre->transform().SetPosition({100, 0, 0});
        const Vector3 o = centre->transform().position();
        std::vector<AICharacterControl*> near = {Person(o + At(5, 0)), Person(o + At(15, 2)),
                                                 Person(o + At(29, 4))};
        AICharacterControl* far = Person(o + At(31, 1));
        scope.Frames(3);
        G::runOnFire = true;
        scope.Seconds(0.21f);
        for (auto* ai : near) EXPECT_TRUE(Reacted(ai));
        EXPECT_FALSE(Reacted(far));
        EXPECT_FALSE(G::runOnFire);

        // Calmed down, nobody hears that shot again.
        for (auto* ai : near) Calm(ai);
        scope.Seconds(1);
        for (auto* ai : near) EXPECT_FALSE(Reacted(ai));
        EXPECT_FALSE(Reacted(far));

        for (auto* ai : near) Object::Destroy(&ai->gameObject());
        Object::Destroy(&far->gameObject());
        if (boot) Object::Destroy(boot);
        GameController::Instance.Reset();
        scope.Frames(1);
    }
}

TEST_F(NearObjectControllerTest, ADisabledPersonNeverReactsAndTheAlarmIsStillCleared) {
    AICharacterControl* victim = Person(At(6, 0));
    victim->SetEnabled(false);  // held in a take-down
    scope.Frames(3);
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        G::runOnFire = true;
        G::policeManActive = shot == 1;
        scope.Seconds(0.25f);
        EXPECT_FALSE(Reacted(victim));
        EXPECT_FALSE(G::runOnFire);
        EXPECT_FALSE(G::policeManActive);
        ASSERT_EQ(sampler->nearObjects.size(), 1u);  // it stays on the list, and gets nothing
        EXPECT_EQ(sampler->nearObjects[0].get(), victim);
    }
}

TEST_F(NearObjectControllerTest, WithNobodyNearTheFlagWaitsForTheFirstOneToComeClose) {
    // A shot heard before the sampler started is not the city's: starting clears it.
    G::runOnFire = true;
    AICharacterControl* walker = Person(At(45, 0));
    scope.Frames(1);
    EXPECT_FALSE(G::runOnFire);

    G::runOnFire = true;
    scope.Seconds(2);
    EXPECT_TRUE(G::runOnFire);
    EXPECT_FALSE(Reacted(walker));
    walker->transform().SetPosition(At(20, 0));
    scope.Seconds(0.25f);
    EXPECT_TRUE(Reacted(walker));
    EXPECT_FALSE(G::runOnFire);
}

TEST_F(NearObjectControllerTest, GunfireAndThePoliceAlertAreDeliveredAndClearedInOnePass) {
    struct Case {
        bool gunfire, police;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    AICharacterControl* person = Person(At(10, 0));
    scope.Frames(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gunfire ? "gunfire " : "") + (c.police ? "police" : ""));
        Calm(person);
        G::runOnFire = c.gunfire;
        G::policeManActive = c.police;
        scope.Seconds(0.21f);
        EXPECT_TRUE(Reacted(person));
        EXPECT_FALSE(G::runOnFire);
        EXPECT_FALSE(G::policeManActive);
    }
}

}  // namespace
