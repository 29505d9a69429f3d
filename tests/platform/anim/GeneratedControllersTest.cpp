// The generated controllers of the game's characters: they load cleanly and offer every parameter
// and state the game's behaviours use, and the hero's drive sequences move through their phases.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseClip.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

// Loads the controller files under the content root and compares them with a fixed table, then
// runs the hero's controller on a live Animator. The table test looks up parameters by name and
// type, required states on layer 0, and poses on the states of all layers. The other two tests
// create an EngineScope first, set parameters, and advance time only with scope.Frames, so each
// assertion reads the animator as the last step left it.
struct Expect {
    const char* controller;
    // The type is compared as well as the name, so a Bool that turns into a Trigger fails even
    // though it is still found.
    std::vector<std::pair<const char*, AnimatorController::ParamType>> params;
    // Searched on layer 0 only. An empty list means that no state name is required of that
    // controller, but its states still have their poses checked.
    std::vector<const char*> states;
};

using P = AnimatorController::ParamType;

// Built on the first call and shared afterwards. The entries hold bare pointers to string
// literals, which live as long as the program.
const std::vector<Expect>& Table() {
    static const std::vector<Expect> t = {
        {"controllers/hero.json",
         {{"Forward", P::Float},
          {"Turn", P::Float},
          {"Crouch", P::Bool},
          {"OnGround", P::Bool},
          {"Jump", P::Float},
          {"JumpLeg", P::Float},
          {"isReloading", P::Bool},
          {"isDance", P::Bool},
          {"isPistol", P::Bool},
          {"isShooting", P::Bool},
          {"isSMpistol", P::Bool},
          {"isSMGun", P::Bool},
          {"isRunFast", P::Bool},
          {"IsMiniGunShooting", P::Bool},
          {"exbicep", P::Bool},
          {"exweight", P::Bool},
          {"exrunning", P::Bool},
          {"RopeThrow", P::Trigger},
          {"FlyHeroIdle", P::Trigger},
          {"Fly", P::Trigger},
          {"IdleOnWall", P::Trigger},
          {"IsGrounding", P::Trigger},
          {"isPunch", P::Bool},
          {"isPunch2", P::Bool},
          {"isKick", P::Bool},
          {"isKick2", P::Bool},
          {"Stealth", P::Trigger},
          {"Stealth Blend", P::Float},
          {"isSwimming", P::Bool},
          {"RightTurn", P::Trigger},
          {"RightTurnOff", P::Trigger},
          {"Land", P::Trigger},
          {"Idle", P::Trigger},
          {"Run", P::Trigger},
          {"RoofClimb", P::Trigger},
          {"MoveUp", P::Trigger},
          {"StartJump", P::Trigger},
          {"EndJump", P::Trigger},
          {"GetHit", P::Trigger},
          {"HitDown", P::Trigger},
          {"WallForward", P::Float},
          {"WallTurn", P::Float},
          {"IsThrowMagicBall", P::Trigger},
          {"IsThrowMagicLaser", P::Trigger},
          {"IsAreaMagicAttack_1", P::Trigger},
          {"IsAreaMagicAttack_2", P::Trigger},
          {"IsMiniGunFire", P::Bool},
          {"IsMiniGunReload", P::Trigger},
          {"ThrowBall", P::Trigger},
          {"BaseBallIdle", P::Trigger},
          {"CarStatus", P::Float},
          {"BikeStatus", P::Float},
          {"DriveCar", P::Bool},
          {"DriveBike", P::Bool},
          {"BikeHit", P::Bool},
          {"hitGround", P::Bool},
          {"CharToCar", P::Trigger}},
         {"Drive Car", "Drive Bike"}},
        {"controllers/pedestrian.json",
         {{"Walk", P::Float},
          {"Dance", P::Float},
          {"walkInAttack", P::Bool},
          {"isShooter", P::Bool},
          {"StartFight", P::Bool},
          {"weaponOn", P::Bool},
          {"onGameOver", P::Bool},
          {"isDance", P::Bool},
          {"isRun", P::Bool},
          {"isAttack", P::Bool},
          {"RunOnfire", P::Bool},
          {"die", P::Bool},
          {"clap", P::Bool},
          {"Stealth", P::Trigger},
          {"Stealth Blend", P::Float},
          {"IsReload", P::Trigger},
          {"BackHit", P::Trigger},
          {"Forward", P::Float},
          {"OnGround", P::Bool}},
         {}},
        {"controllers/passenger.json", {{"walk", P::Bool}, {"CarStatus", P::Float}}, {}},
        {"controllers/rider.json", {{"BikeHit", P::Bool}}, {}},
    };
    return t;
}

struct GeneratedFixture : ::testing::Test {
    // Runs before each test body, because the paths in the table are relative to the content root.
    void SetUp() override { Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content"); }
};

TEST_F(GeneratedFixture, ControllersLoadWithEveryNamedParameterAndState) {
    // Opened before the first load, so that errors logged while loading are counted by the check
    // at the end of the test.
    LogCapture log;
    for (auto& e : Table()) {
        auto* c = Assets::Load<AnimatorController>(e.controller);
        // An assertion rather than an expectation: c is dereferenced below, so the first
        // controller that fails to load ends the whole test.
        ASSERT_NE(c, nullptr) << e.controller;
        for (auto& [name, type] : e.params) {
            int i = c->FindParameter(name);
            // Index 0 is a valid parameter and a negative result means not found. This must stop
            // the test, since the index is used on the next line.
            ASSERT_GE(i, 0) << e.controller << ": " << name;
            EXPECT_EQ(c->parameters[i].type, type) << e.controller << ": " << name;
        }
        for (auto* s : e.states) EXPECT_GE(c->layers[0].FindState(s), 0) << e.controller << ": " << s;
        for (auto& l : c->layers)
            for (auto& s : l.states) {
                // A state with this name may have no pose; it is the one exemption from the checks
                // below.
                if (s.name == "Empty") continue;
                // A state gets its pose either directly or through its motions. The state's own
                // pose is required only when the motion list is empty; otherwise each motion must
                // have one.
                if (s.motions.empty()) {
                    EXPECT_NE(s.pose, nullptr) << e.controller << ": " << s.name;
                }
                for (auto& m : s.motions) EXPECT_NE(m.pose, nullptr) << e.controller << ": " << s.name;
            }
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GeneratedFixture, HeroCarSequenceFollowsCarStatus) {
    EngineScope scope;
    auto* go = GameObject::Create("Hero");
    auto* a = go->AddComponent<Animator>();
    a->SetController(Assets::Load<AnimatorController>("controllers/hero.json"));
    a->SetFloat("Forward", 0.5f);
    scope.Frames(3, 0.1f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Grounded");  // walking is part of it
    // This is the movement of the last frame alone, 1.5 * 0.1 = 0.15, not the 0.45 covered by all
    // three frames.
    EXPECT_NEAR(a->deltaPosition().magnitude(), 0.15f, 1e-3f);      // 1.5 units a second
    a->SetFloat("Forward", 0);
    // Stays set through both phases; clearing it at the end of the test is what brings the
    // animator back to Grounded.
    a->SetBool("DriveCar", true);
    a->SetFloat("CarStatus", 1);
    a->Play("Drive Car", 0, 0);
    // 1.5 seconds in all, enough for normalizedTime to reach 1, which marks one full pass of the
    // clip.
    scope.Frames(15, 0.1f);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.name, "Drive Car");
    EXPECT_GE(info.normalizedTime, 1.0f);  // the phase's clip has played through
    a->SetFloat("CarStatus", 2);
    // With CarStatus at 2 the same Play call leads on to "Car In" within a single frame, whereas
    // with 1 the animator stayed in "Drive Car".
    a->Play("Drive Car", 0, 0);  // restarting the state, as the sequence does
    scope.Frames(1, 0.1f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Car In");
    // A low value shows that the new phase began from its start and did not inherit the time run
    // up by the previous one.
    EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    a->SetBool("DriveCar", false);
    scope.Frames(5, 0.1f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Grounded");
}

TEST_F(GeneratedFixture, TwoActionBoolsDoNotFlickerBetweenStates) {
    EngineScope scope;
    auto* a = GameObject::Create("Hero")->AddComponent<Animator>();
    a->SetController(Assets::Load<AnimatorController>("controllers/hero.json"));
    // Both bools are true together and stay so, which gives the animator two competing actions for
    // the whole test.
    a->SetBool("isPistol", true);
    a->SetBool("isPunch", true);
    scope.Frames(5, 0.1f);  // past the blend into the first one
    // The test does not say which of the two actions wins, only that the winner is kept.
    std::string first = a->GetCurrentAnimatorStateInfo(0).name;
    // Without this check, an animator that never left Grounded would pass the loop below.
    EXPECT_NE(first, "Grounded");
    // Checked after each frame rather than once at the end, so that a switch away and back again
    // is noticed.
    for (int i = 0; i < 5; ++i) {
        scope.Frames(1, 0.1f);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, first);
        // The name alone could still read as the first state while a blend to the other is under
        // way.
        EXPECT_FALSE(a->IsInTransition(0));
    }
}

}  // namespace
