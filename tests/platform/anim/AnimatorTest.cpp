// The animator's state machine: conditions, exit times, triggers, normalized time, events, state
// hooks, layers, IK, root motion and pose clips on bones.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseClip.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "support/ExpectErrors.h"

using nlohmann::json;

namespace {

// Counts the calls animation events and state hooks make by name.
class AnimProbe : public Behaviour {
    GP_OBJECT(AnimProbe, Behaviour)
public:
    // Step, StepArg and Grow all raise steps, so a test can count event calls whichever method the
    // event names; entered counts only the onEnter call of a state.
    int steps = 0, entered = 0, lastArg = 0;
    std::vector<int> ikLayers;
    // Starts at -1, so reading 1 later proves that OnAnimatorIK ran and read the weight back.
    float seenWeight = -1;
    // Default goal for the right hand. A test that wants another goal writes it before stepping,
    // since OnAnimatorIK hands it over anew in each IK pass.
    Vector3 target{0, 2, 1};
    void Step() { ++steps; }
    void StepArg(int v) {
        ++steps;
        lastArg = v;
    }
    void Entered() { ++entered; }
    // Grows the object's component list while the animator walks it.
    void Grow() {
        // Sixteen additions in one call make it near certain that a list kept in a growing array
        // would move its storage, which would leave an iterator or reference held across the call
        // dangling.
        for (int i = 0; i < 16; ++i) gameObject().AddComponent<Behaviour>();
        ++steps;
    }
    // Sets the goal and its weight and then reads the weight back within the same pass, so
    // seenWeight shows what the animator holds at that moment and not what is left after the
    // frame.
    void OnAnimatorIK(int layer) override {
        ikLayers.push_back(layer);
        auto* a = GetComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::RightHand, target);
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        seenWeight = a->GetIKPositionWeight(AvatarIKGoal::RightHand);
    }
    // The strings here are the names the controller JSON uses, in "function" for events and in
    // "onEnter" for states. A method that is renamed or added has to match on both sides.
    static void VisitMethods(MethodTable<AnimProbe>& m) {
        m("Step", &AnimProbe::Step);
        m("StepArg", &AnimProbe::StepArg);
        m("Entered", &AnimProbe::Entered);
        m("Grow", &AnimProbe::Grow);
    }
};

// A state hook that the tests never hold an instance of: the controller JSON asks for it by type
// name, so its results are read from static counters.
class CountingStateHook : public StateMachineBehaviour {
public:
    // Shared by all instances and not cleared between tests, so a test that reads them must set
    // them to zero first.
    static inline int enters = 0, exits = 0;
    // Added on each enter instead of a plain 1. Controller() sets it to 10 for Walk, so one enter
    // counts 10 if the field was loaded and 1 if it was not. Exits ignore it.
    int bump = 1;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override { enters += bump; }
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++exits; }
    void VisitFields(FieldVisitor& f) override { f("bump", bump); }
};

}  // namespace

// The anonymous namespace is closed before the two macros and opened again after them, so that
// they expand at global scope.
GP_REGISTER(AnimProbe)
GP_STATE_BEHAVIOUR(CountingStateHook)

namespace {

// Idle (loop, 1 s) -> Walk when Forward > 0.5; Walk -> Idle when Forward < 0.1; Any -> Jump on the
// Jump trigger; Jump (0.5 s, once) -> Idle at exit time 1; Wave (2 s) exits to Idle at 0.5.
json Controller() {
    // The defaults of Crouch (true) and Phase (3) differ from a zeroed value, so a test can tell a
    // loaded default from an unset one. The gap between the Walk thresholds, 0.1 and 0.5, leaves
    // values that trigger neither transition. The second layer has weight 0 but still asks for an
    // IK pass.
    return json::parse(R"({
      "parameters": [ {"name": "Forward", "type": "float"}, {"name": "Jump", "type": "trigger"},
                      {"name": "Crouch", "type": "bool", "default": true}, {"name": "Phase", "type": "int", "default": 3} ],
      "layers": [
        { "name": "Base Layer", "defaultState": "Idle", "ikPass": true,
          "states": [
            {"name": "Idle", "length": 1, "loop": true,
             "events": [{"time": 0.5, "function": "Step"}]},
            {"name": "Walk", "length": 1, "loop": true, "rootVelocity": [0, 0, 2], "tag": "Move",
             "onEnter": "Entered", "behaviours": [{"type": "CountingStateHook", "bump": 10}]},
            {"name": "Jump", "length": 0.5},
            {"name": "Wave", "length": 2, "events": [{"time": 0.25, "function": "StepArg", "arg": 7}]} ],
          "transitions": [
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Forward", "mode": "Greater", "threshold": 0.5}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Forward", "mode": "Less", "threshold": 0.1}]},
            {"from": "Any", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]},
            {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1},
            {"from": "Wave", "to": "Idle", "hasExitTime": true, "exitTime": 0.5} ] },
        { "name": "Arms", "weight": 0, "ikPass": true,
          "states": [ {"name": "Hold", "loop": true} ] } ] })");
}

// Members are initialised in the order they are declared, so the engine scope exists before the
// controller is parsed and the object and its probe are created. SetUp then adds the animator
// last.
struct AnimatorFixture : ::testing::Test {
    EngineScope scope;
    // The fixture owns the controller and passes the animator a plain pointer, so this must stay
    // alive for as long as the animator is stepped.
    std::unique_ptr<AnimatorController> ctrl = AnimatorController::FromJson(Controller(), "test.json");
    GameObject* go = GameObject::Create("Hero");
    AnimProbe* probe = go->AddComponent<AnimProbe>();
    Animator* anim = nullptr;
    void SetUp() override {
        anim = go->AddComponent<Animator>();
        // Enters the default state at once: tests read "Idle" and the parameter defaults before
        // any frame has run.
        anim->SetController(ctrl.get());
    }
    std::string State(int layer = 0) { return anim->GetCurrentAnimatorStateInfo(layer).name; }
    // Frames of exactly 0.1 s game time.
    void Step(int n = 1) { scope.Frames(n, 0.1f); }
};

// No frame is stepped here, so the defaults must already be in place once the controller is set.
TEST_F(AnimatorFixture, ParametersStartAtTheirDefaults) {
    EXPECT_TRUE(anim->GetBool("Crouch"));
    EXPECT_EQ(anim->GetInteger("Phase"), 3);
    EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorFixture, TransitionsFollowConditions) {
    Step(3);
    EXPECT_EQ(State(), "Idle");
    // Above the 0.5 that Idle -> Walk asks for, so the next single step must change the state; the
    // three steps before it ran with Forward at 0 and stayed.
    anim->SetFloat("Forward", 0.6f);
    Step();
    EXPECT_EQ(State(), "Walk");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsTag("Move"));
    anim->SetFloat("Forward", 0.3f);  // between the two thresholds: stays
    Step(2);
    EXPECT_EQ(State(), "Walk");
    // Below the 0.1 of Walk -> Idle, which closes the loop between the two states.
    anim->SetFloat("Forward", 0.05f);
    Step();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorFixture, ExitTimeEndsANonLoopingState) {
    anim->Play("Jump", 0, 0);
    Step(4);  // 0.4 s of 0.5
    EXPECT_EQ(State(), "Jump");
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.8f, 1e-4f);
    // The fifth step brings the state to 0.5 s, normalized 1, which is its exit time. The
    // transition has no condition, so reaching that time is enough.
    Step();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorFixture, ExitTimeBelowOneWaitsForThatPoint) {
    anim->Play("Wave", 0, 0);
    // Wave lasts 2 s, so 0.9 s is 0.45, just short of its exit time of 0.5.
    Step(9);  // 0.45 normalized
    EXPECT_EQ(State(), "Wave");
    // Eleven steps in all give 1.1 s, or 0.55: one step past the exit point, so rounding at
    // exactly 0.5 cannot decide the result.
    Step(2);
    EXPECT_EQ(State(), "Idle");
}

// A model shown for one animation at a time starts over each time it is shown again; by default an
// animator goes on from where its object was switched off.
TEST_F(AnimatorFixture, ShownAgainStartsOverUnlessItKeepsItsState) {
    // Both rounds use the same animator, so each begins by playing Wave from 0 and overwriting
    // both parameters. Whatever the round before left behind then has no effect.
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keeps its state" : "starts over");
        anim->keepAnimatorStateOnDisable = keep;
        anim->Play("Wave", 0, 0);
        anim->SetBool("Crouch", false);
        anim->SetInteger("Phase", 9);
        Step(2);
        go->SetActive(false);
        // Time must not run while the object is off. Wave was at 0.2 s of 2, or 0.1, and these
        // three steps would otherwise bring it to 0.25.
        Step(3);
        go->SetActive(true);
        EXPECT_EQ(State(), keep ? "Wave" : "Idle");
        EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, keep ? 0.1f : 0.0f, 1e-4f);
        // Crouch defaults to true and was set to false, so a kept state reads false and a fresh
        // start reads true; Phase goes from 3 to 9 in the same way.
        EXPECT_EQ(anim->GetBool("Crouch"), !keep);
        EXPECT_EQ(anim->GetInteger("Phase"), keep ? 9 : 3);
    }
}

TEST_F(AnimatorFixture, TriggerIsConsumedOnce) {
    anim->SetTrigger("Jump");
    Step();
    EXPECT_EQ(State(), "Jump");
    // The trigger is read through GetBool: taking the transition has cleared it. Since the
    // transition starts from Any, a trigger left set could fire again from Idle.
    EXPECT_FALSE(anim->GetBool("Jump"));
    Step(6);  // Jump ends into Idle; the trigger must not fire again
    EXPECT_EQ(State(), "Idle");
    Step(3);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorFixture, TriggerAndPlayByName) {
    // The call goes by method name with a string argument, the way a message from other game code
    // would arrive, and must return true to show that the animator took it.
    EXPECT_TRUE(anim->SendMessage("SetTrigger", std::string("Jump")));
    Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_TRUE(anim->SendMessage("Play", std::string("Wave")));
    // No step in between: Play changes the state at once, while the trigger above needed a frame
    // to be looked at.
    EXPECT_EQ(State(), "Wave");
}

TEST_F(AnimatorFixture, ResetTriggerCancelsAPendingTrigger) {
    anim->SetTrigger("Jump");
    // Both calls fall before the step, so the transition from Any never sees the trigger set.
    anim->ResetTrigger("Jump");
    Step();
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorFixture, NormalizedTimeAfterPlayAndAfterLoops) {
    anim->Play("Walk", 0, 0);
    EXPECT_EQ(State(), "Walk");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // Must come before the first step: with Forward still at 0, the Walk -> Idle condition (below
    // 0.1) would hold and end the state being measured.
    anim->SetFloat("Forward", 1);
    // 25 steps of 0.1 s on a 1 s loop are two and a half passes.
    Step(25);
    auto info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-3f);  // counts past 1 on a loop
    EXPECT_FLOAT_EQ(info.length, 1);
    anim->Play("Walk", 0, 0);  // restarting the state
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    // The state is at 0 here, so this call alone proves little. The step after it moves the time
    // to 0.1, and the next Play without a time must leave it there.
    anim->Play("Walk");  // already playing, no time given: keeps its time
    Step();
    anim->Play("Walk");
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST_F(AnimatorFixture, SpeedScalesTimeAndDisabledAnimatorFreezes) {
    anim->speed = 2;
    anim->Play("Wave", 0, 0);
    // Two steps of 0.1 s at speed 2 are 0.4 s of Wave's 2 s, hence 0.2.
    Step(2);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    anim->SetEnabled(false);
    // If these steps counted, they would add 0.5 and take Wave past its exit time. Once enabled
    // again, one step adds 0.1 to the frozen 0.2.
    Step(5);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    anim->SetEnabled(true);
    Step();
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);
}

TEST_F(AnimatorFixture, EventAtHalfCallsTheMethodOncePerPass) {
    // Idle is 1 s long with its event at 0.5. The steps below stop at 0.4, 0.6, 1.0 and 1.6, so
    // the count rises only when a step crosses 0.5 or 1.5, and not when the loop wraps.
    Step(4);
    EXPECT_EQ(probe->steps, 0);
    Step(2);  // passes 0.5
    EXPECT_EQ(probe->steps, 1);
    Step(4);
    EXPECT_EQ(probe->steps, 1);
    Step(6);  // passes 1.5
    EXPECT_EQ(probe->steps, 2);
    // Several passes in one long step still call once per pass.
    anim->speed = 100;
    // The state goes from 1.6 to 11.6 and crosses 2.5, 3.5 and so on up to 11.5. Those ten
    // crossings on top of the two before give 12.
    Step();  // 0.1 s x 100 = 10 passes
    EXPECT_EQ(probe->steps, 12);
}

// The event method changes the component list in the middle of the animator's call. The animator
// must come through that, call the method only once and leave all sixteen new components on the
// object.
TEST(AnimatorEvents, AMethodThatAddsComponentsIsSafe) {
    EngineScope scope;
    auto ctrl = AnimatorController::FromJson(json::parse(R"({"layers": [{"states": [
      {"name": "S", "loop": true, "events": [{"time": 0.5, "function": "Grow"}]}]}]})"),
                                             "grow.json");
    GameObject* go = GameObject::Create("Grower");
    auto* probe = go->AddComponent<AnimProbe>();
    go->AddComponent<Animator>()->SetController(ctrl.get());
    // 0.6 s in all, enough to cross the event at 0.5 a single time. A second call would add
    // another sixteen components and break the size check below.
    scope.Frames(6, 0.1f);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(go->components().size(), 1u + 2u + 16u);  // transform, probe, animator, the new ones
}

TEST_F(AnimatorFixture, EventPassesItsArgument) {
    anim->Play("Wave", 0, 0);
    // Wave's event lies at 0.25 of 2 s, that is 0.5 s. Six steps pass it and stop at 0.3, before
    // the exit at 0.5 would bring in Idle and its own event.
    Step(6);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_EQ(probe->lastArg, 7);
}

TEST_F(AnimatorFixture, EventWithoutReceiverIsOneErrorLine) {
    ExpectErrors expected{"which no behaviour of the object has"};
    Object::Destroy(probe);
    // A frame of zero length lets the destroy take effect without moving the state's time, so the
    // passes counted below start from 0.
    scope.Frames(1, 0.0f);
    LogCapture log;
    // Three seconds cross 0.5, 1.5 and 2.5. The missing receiver is met three times but must be
    // logged once, or a looping state would flood the log.
    Step(30);  // three passes through the event
    EXPECT_EQ(log.Count("calls 'Step'"), 1);
}

TEST_F(AnimatorFixture, StateHooksRunOnEnter) {
    // The counters are static, so they are cleared here to make the exact values below hold in any
    // test order.
    CountingStateHook::enters = CountingStateHook::exits = 0;
    anim->SetFloat("Forward", 1);
    // Entering Walk reaches both kinds of hook in this one step: the "onEnter" name calls the
    // probe, and the behaviour listed for the state gets OnStateEnter.
    Step();
    EXPECT_EQ(probe->entered, 1);
    EXPECT_EQ(CountingStateHook::enters, 10);  // its field came from the controller
    anim->SetFloat("Forward", 0);
    // Forward at 0 is below 0.1, so Walk is left and its hook gets one OnStateExit.
    Step();
    EXPECT_EQ(CountingStateHook::exits, 1);
}

TEST_F(AnimatorFixture, IKPassHandsTheLayerAndKeepsTheWeights) {
    Step();
    // Arms has weight 0 and still gets its pass. An ASSERT, because the next lines index both
    // entries.
    ASSERT_EQ(probe->ikLayers.size(), 2u);  // both layers have an IK pass
    EXPECT_EQ(probe->ikLayers[0], 0);
    EXPECT_EQ(probe->ikLayers[1], 1);
    EXPECT_FLOAT_EQ(probe->seenWeight, 1);
    // Read after the frame: the goal set inside the pass stays readable outside it.
    EXPECT_EQ(anim->GetIKPosition(AvatarIKGoal::RightHand), Vector3(0, 2, 1));
}

// Nothing hands these bones to the animator: they are tied to it only by their names and their
// place under its object. They are also created after SetUp, so they must be found even though the
// controller was set first.
TEST_F(AnimatorFixture, IKMovesTheHandTowardTheGoal) {
    // A right arm hanging down from the shoulder: upper arm, forearm, hand.
    auto* upper = GameObject::Create("RightUpperArm");
    upper->transform().SetParent(&go->transform());
    upper->transform().SetLocalPosition({0.3f, 1.5f, 0});
    auto* lower = GameObject::Create("RightLowerArm");
    lower->transform().SetParent(&upper->transform());
    lower->transform().SetLocalPosition({0, -0.3f, 0});
    auto* hand = GameObject::Create("RightHand");
    hand->transform().SetParent(&lower->transform());
    hand->transform().SetLocalPosition({0, -0.3f, 0});
    // Each of the two segments is 0.3 long, so the reach is 0.6, exactly the distance from the
    // shoulder to this point. The hand starts 0.6 below the shoulder, about 0.85 away from the
    // goal, so the tolerance of 0.05 can only be met if the arm really swings.
    probe->target = {0.3f, 1.5f, 0.6f};  // straight ahead of the shoulder, at arm's length
    Step();
    EXPECT_LT(Vector3::Distance(hand->transform().position(), probe->target), 0.05f);
}

TEST_F(AnimatorFixture, LayerWeightIsClampedAndBaseStaysFull) {
    anim->SetLayerWeight(1, 2);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1);
    // Weight 0 on the base layer is ignored, not clamped: it reads 1 afterwards, while the other
    // layer keeps any value up to 1.
    anim->SetLayerWeight(0, 0);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1);
    EXPECT_EQ(anim->GetLayerIndex("Arms"), 1);
    EXPECT_EQ(State(1), "Hold");
}

TEST_F(AnimatorFixture, RootMotionMovesAlongTheCharacterHeading) {
    // A quarter turn about y makes the object's forward point along world x, so Walk's root
    // velocity of (0, 0, 2) must come out as 0.2 on x per 0.1 s step.
    go->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    anim->Play("Walk", 0, 0);
    anim->SetFloat("Forward", 1);
    Step();
    // The delta is worked out and turned into world space even while root motion is not applied,
    // so game code can read it and move the object itself.
    EXPECT_EQ(anim->deltaPosition(), Vector3(0.2f, 0, 0));
    EXPECT_EQ(go->transform().position(), Vector3::zero());  // applyRootMotion is off
    anim->applyRootMotion = true;
    // Five steps of 0.2 give 1.0. The step before applyRootMotion was set is not made up for.
    Step(5);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-4f);
    int calls = 0;
    // Once this callback is set, it replaces the automatic move. It is called once for the step
    // and moves nothing itself, so x stays at 1.0.
    anim->onAnimatorMove = [&] { ++calls; };
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-4f);
}

TEST_F(AnimatorFixture, UnknownStateAndParameterAreReported) {
    ExpectErrors expected{"no state 'Fly'"};
    LogCapture log;
    // An unknown state is one error and leaves the current state running.
    anim->Play("Fly", 0, 0);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(State(), "Idle");
    anim->SetBool("Swim", true);  // added on the fly
    EXPECT_TRUE(anim->GetBool("Swim"));
    EXPECT_TRUE(log.Has("'Swim'"));
}

TEST_F(AnimatorFixture, DampedFloatApproachesTheTarget) {
    // Each call moves the value by its own time step of 0.02 s, with no frame run. Ten calls cover
    // 0.2 s, twice the damping time of 0.1 s.
    for (int i = 0; i < 10; ++i) anim->SetFloat("Forward", 1, 0.1f, 0.02f);
    float v = anim->GetFloat("Forward");
    // Wide bounds on purpose: the value must have moved well on its way without reaching the
    // target, whatever the exact damping curve.
    EXPECT_GT(v, 0.3f);
    EXPECT_LT(v, 1.0f);
}

TEST(AnimatorController, BrokenItemsAreSkippedWithOneLineEach) {
    // One text for each broken item in the JSON below. Every item has a single fault: the
    // transition to "Nowhere", for instance, uses the valid parameter B, so only its target can be
    // reported.
    ExpectErrors expected{"unknown type 'vector'", "a state without a name", "names an unknown state",
                          "unknown parameter 'Z'", "neither conditions nor an exit time"};
    LogCapture log;
    auto c = AnimatorController::FromJson(json::parse(R"({
      "parameters": [{"name": "A", "type": "vector"}, {"name": "B", "type": "bool"}],
      "layers": [{"states": [{"name": "S"}, {"length": 1}],
                  "transitions": [{"from": "S", "to": "Nowhere", "conditions": [{"parameter": "B"}]},
                                  {"from": "S", "to": "S", "conditions": [{"parameter": "Z"}]},
                                  {"from": "S", "to": "S"}]}]})"),
                                          "broken.json");
    // Only B and S survive: a bad item is dropped while its good neighbours stay.
    EXPECT_EQ(c->parameters.size(), 1u);
    EXPECT_EQ(c->layers[0].states.size(), 1u);
    EXPECT_TRUE(c->layers[0].transitions.empty());
    EXPECT_EQ(log.ErrorCount(), 5);
    EXPECT_TRUE(log.Has("broken.json"));
}

TEST(AnimatorController, WithoutLayersTheAnimatorRunsOnAnEmptyBaseLayer) {
    ExpectErrors expected{"no layers; an empty base layer is used"};
    // An empty list, a missing key and a value of the wrong type must all end in the same fallback
    // layer.
    for (const char* text : {R"({"layers": []})", "{}", R"({"layers": 5})"}) {
        EngineScope scope;
        // Opened anew in each round, so each text is held to exactly one error of its own.
        LogCapture log;
        auto ctrl = AnimatorController::FromJson(json::parse(text), "bare.json");
        EXPECT_EQ(log.ErrorCount(), 1) << text;
        EXPECT_TRUE(log.Has("bare.json")) << text;
        ASSERT_EQ(ctrl->layers.size(), 1u) << text;
        GameObject* go = GameObject::Create("Body");
        auto* a = go->AddComponent<Animator>();
        a->SetController(ctrl.get());
        scope.Frames(3, 0.1f);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "Empty") << text;
        // Counted again after three frames: running on the fallback layer must not log anything
        // more.
        EXPECT_EQ(log.ErrorCount(), 1) << text;
    }
}

TEST(AnimatorController, AStateBehaviourWhoseTypeIsNotANameIsOneLine) {
    ExpectErrors expected{"names unknown state behaviour"};
    EngineScope scope;
    auto ctrl = AnimatorController::FromJson(
        json::parse(R"({"layers": [{"states": [{"name": "S", "behaviours": [{"type": 5}]}]}]})"), "c.json");
    GameObject* go = GameObject::Create("Body");
    auto* a = go->AddComponent<Animator>();
    a->SetController(ctrl.get());
    scope.Frames(2, 0.1f);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "S");
    // Checked after the frames, so the count covers loading, setting the controller and running.
    // The state S itself still plays without the behaviour.
    EXPECT_EQ(expected.Count("names unknown state behaviour"), 1);
}

// One broken file and what its error line must say. PrintTo makes a failure show the case name in
// place of the raw bytes of the struct.
struct AnimFileCase {
    friend void PrintTo(const AnimFileCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool pose;  // a pose clip, else a controller
    const char* text;
    // Used twice: as the errors the test expects, and as pieces that must all stand in the same
    // log line.
    std::vector<std::string> mentions;  // besides the file name
};

class AnimFileProblemTest : public ::testing::TestWithParam<AnimFileCase> {};

// One bad value in a controller or a pose clip is one line naming the file, the place and the field,
// and the rest of the file is used (it once stopped the game with a bare JSON type error).
TEST_P(AnimFileProblemTest, IsOneLineWithItsPlaceAndTheRestIsUsed) {
    const AnimFileCase& c = GetParam();
    ExpectErrors expected(c.mentions);
    LogCapture log;
    EngineScope scope;
    GameObject* go = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm");
    // The good bone in each pose text is "Arm", so the clip has a real child to move when the
    // frames run.
    arm->transform().SetParent(&go->transform());
    // Declared before the controller, so it is destroyed after it: the controller's state holds a
    // plain pointer to this clip.
    std::unique_ptr<PoseClip> pose;
    std::unique_ptr<AnimatorController> ctrl;
    if (c.pose) {
        pose = PoseClip::FromJson(json::parse(c.text), "poses/p.json");
        // A clip plays only as part of a state, so a pose case gets a small valid controller. It
        // adds no error, which keeps the count below at one.
        ctrl = AnimatorController::FromJson(json::parse(R"({"layers": [{"states": [{"name": "S"}]}]})"),
                                            "c.json");
        ctrl->layers[0].states[0].pose = pose.get();
    } else {
        ctrl = AnimatorController::FromJson(json::parse(c.text), "controllers/c.json");
    }
    // An ASSERT, because the next statement takes the first log line; on failure it prints what
    // was logged, if anything.
    ASSERT_EQ(log.ErrorCount(), 1) << (log.lines().empty() ? "" : log.lines()[0].text);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find(c.pose ? "poses/p.json" : "controllers/c.json"), std::string::npos) << line;
    for (const std::string& m : c.mentions)
        EXPECT_NE(line.find(m), std::string::npos) << "'" << m << "' in " << line;
    auto* a = go->AddComponent<Animator>();
    a->SetController(ctrl.get());
    scope.Frames(3, 0.1f);
    // Holds even for "layers": [5], which has no usable layer in the file, so the animator must
    // still be in a named state.
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).name.empty());
    if (pose) {
        // Where a second bone "Leg" is broken, it is dropped and "Arm" remains; in the loop and
        // length cases the bone data was good all along.
        EXPECT_EQ(pose->tracks.size(), 1u) << "the good bone is kept";
    } else {
        EXPECT_FALSE(ctrl->layers[0].states.empty());
    }
    // Still one after setting the controller and three frames, so the fault is reported while
    // loading and not repeated in play.
    EXPECT_EQ(log.ErrorCount(), 1);
}

// Each text has one fault in an otherwise usable file. The value 1e39 is a valid JSON number and
// fits a double but not a float, whose limit is about 3.4e38, so it tests the range check and not
// the type check. The case names become part of the test names, so they must be unique and use
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    AnimatorFiles, AnimFileProblemTest,
    ::testing::Values(
        AnimFileCase{
            "TransitionDuration",
            false,
            R"({"parameters": [{"name": "Go", "type": "bool"}], "layers": [{"name": "Base Layer", "states": [{"name": "Idle"}, {"name": "Walk"}],
                        "transitions": [{"from": "Idle", "to": "Walk", "duration": "x", "conditions": [{"parameter": "Go"}]}]}]})",
            {"layer 'Base Layer', transition Idle -> Walk", "field 'duration'", "a number"}},
        AnimFileCase{"StateLoop",
                     false,
                     R"({"layers": [{"states": [{"name": "Idle", "loop": 1}]}]})",
                     {"state 'Idle'", "field 'loop'", "true or false"}},
        AnimFileCase{"StateLengthPastAFloat",
                     false,
                     R"({"layers": [{"states": [{"name": "Idle", "length": 1e39}]}]})",
                     {"state 'Idle'", "field 'length'", "out of range"}},
        AnimFileCase{
            "LayerWeight",
            false,
            R"({"layers": [{"states": [{"name": "Idle"}]}, {"name": "Arms", "weight": "heavy", "states": [{"name": "Hold"}]}]})",
            {"layer 'Arms'", "field 'weight'"}},
        AnimFileCase{"LayerNotAnObject", false, R"({"layers": [5]})", {"layer 0 is not an object"}},
        AnimFileCase{"TransitionNotAnObject",
                     false,
                     R"({"layers": [{"states": [{"name": "Idle"}], "transitions": [7]}]})",
                     {"a transition is not an object"}},
        AnimFileCase{
            "ParameterDefault",
            false,
            R"({"parameters": [{"name": "Speed", "type": "float", "default": "high"}], "layers": [{"states": [{"name": "Idle"}]}]})",
            {"parameter 'Speed'", "field 'default'"}},
        AnimFileCase{
            "ConditionThreshold",
            false,
            R"({"parameters": [{"name": "Speed"}], "layers": [{"states": [{"name": "Idle"}, {"name": "Run"}],
                        "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": [1]}]}]}]})",
            {"transition Idle -> Run", "field 'threshold'"}},
        AnimFileCase{"PoseLoop",
                     true,
                     R"({"loop": 1, "bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}}})",
                     {"field 'loop'", "true or false"}},
        AnimFileCase{"PoseLength",
                     true,
                     R"({"length": "long", "bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}}})",
                     {"field 'length'", "a number"}},
        AnimFileCase{"PoseBoneNotAnObject",
                     true,
                     R"({"bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}, "Leg": 3}})",
                     {"field 'bones.Leg'"}},
        AnimFileCase{
            "PoseKeyPastAFloat",
            true,
            R"({"bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}, "Leg": {"rotation": [[0, 1e39, 0, 0]]}}})",
            {"bone 'Leg'", "malformed keys"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorBlend, OneDimensionalBlendMixesLengthsRootMotionAndPoses) {
    EngineScope scope;
    auto still =
        PoseClip::FromJson(json::parse(R"({"bones": {"Arm": {"rotation": [[0, 0, 0, 0]]}}})"), "a.json");
    auto raised =
        PoseClip::FromJson(json::parse(R"({"bones": {"Arm": {"rotation": [[0, 90, 0, 0]]}}})"), "b.json");
    auto ctrl =
        AnimatorController::FromJson(json::parse(R"({"parameters": [{"name": "Speed", "type": "float"}],
      "layers": [{"states": [{"name": "Move", "loop": true, "blend": {"parameter": "Speed", "motions": [
        {"threshold": 0, "length": 2, "rootVelocity": [0, 0, 0]},
        {"threshold": 1, "length": 1, "rootVelocity": [0, 0, 4]}]}}]}]})"),
                                     "blend.json");
    auto& st = ctrl->layers[0].states[0];
    ASSERT_EQ(st.motions.size(), 2u);
    // The motions in the JSON carry no pose, so the clips are attached by hand. Both are owned by
    // this test and must outlive the frames below.
    st.motions[0].pose = still.get();
    st.motions[1].pose = raised.get();
    GameObject* go = GameObject::Create("Body");
    GameObject* arm = GameObject::Create("Arm");
    arm->transform().SetParent(&go->transform());
    auto* a = go->AddComponent<Animator>();
    a->SetController(ctrl.get());
    // Halfway between the thresholds 0 and 1, so each motion counts half: length (2 + 1) / 2 = 1.5
    // s, root velocity (0 + 4) / 2 = 2 and so 0.2 in one 0.1 s step, and the arm at 45 of 90
    // degrees.
    a->SetFloat("Speed", 0.5f);
    scope.Frames(1, 0.1f);
    auto info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.length, 1.5f);
    // Normalized time is measured against the blended length, not against that of either motion.
    EXPECT_NEAR(info.normalizedTime, 0.1f / 1.5f, 1e-5f);
    EXPECT_EQ(a->deltaPosition(), Vector3(0, 0, 0.2f));
    EXPECT_EQ(arm->transform().localRotation(), Quaternion::Euler(45, 0, 0));
    a->SetFloat("Speed", 3);  // past the last threshold: the last motion alone
    scope.Frames(1, 0.1f);
    // 90 and not 270: the blend stops at the last motion and does not extrapolate.
    EXPECT_EQ(arm->transform().localRotation(), Quaternion::Euler(90, 0, 0));
}

TEST(PoseClip, BonesFollowTheKeysRelativeToRest) {
    EngineScope scope;
    // A key is a time followed by x, y and z, in degrees for rotation. The bone is named by its
    // path below the animator's object, here Hips and then Spine.
    auto pose = PoseClip::FromJson(json::parse(R"({"length": 1, "loop": true,
      "bones": {"Hips/Spine": {"rotation": [[0, 0, 0, 0], [0.5, 0, 90, 0], [1, 0, 0, 0]],
                               "position": [[0, 0, 0, 0], [0.5, 0, 0.5, 0]]}}})"),
                                   "p.json");
    auto ctrl = AnimatorController::FromJson(json::parse(R"({"layers": [{"states": [
      {"name": "Move", "length": 1, "loop": true}]}]})"),
                                             "c.json");
    ctrl->layers[0].states[0].pose = pose.get();
    GameObject* root = GameObject::Create("Walker");
    GameObject* hips = GameObject::Create("Hips");
    hips->transform().SetParent(&root->transform());
    GameObject* spine = GameObject::Create("Spine");
    spine->transform().SetParent(&hips->transform());
    // A rest position other than zero, set before the controller, lets the test tell an offset
    // from an absolute position.
    spine->transform().SetLocalPosition({0, 1, 0});
    auto* a = root->AddComponent<Animator>();
    a->SetController(ctrl.get());
    scope.Frames(5, 0.05f);  // 0.25 s: a quarter turn halfway
    EXPECT_EQ(spine->transform().localRotation(), Quaternion::Euler(0, 45, 0));
    // Halfway to the key at 0.5 the offset is 0.25, added to the rest height of 1. A clip that
    // replaced the position would give 0.25.
    EXPECT_EQ(spine->transform().localPosition(), Vector3(0, 1.25f, 0));
    // Ten frames of 0.05 s land on the key at 0.5, so the full 90 degrees must show.
    scope.Frames(5, 0.05f);
    EXPECT_EQ(spine->transform().localRotation(), Quaternion::Euler(0, 90, 0));
}

}  // namespace
