// The cut-scene timeline: play head, pause, wrap modes and its tracks.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace {

// Steps a Timeline through simulated frames and checks its head together with the effects of its
// tracks on other objects. The fixture gives each test a two-second timeline with an activation
// window on one object and a signal to another, where this probe records the calls it receives.
// The signal finds its method by the name registered in VisitMethods, so that string and the
// track's method must match.
class CueProbe : public Behaviour {
    GP_OBJECT(CueProbe, Behaviour)
public:
    std::vector<std::string> cues;
    void Cue(std::string s) { cues.push_back(s); }
    static void VisitMethods(MethodTable<CueProbe>& m) { m("Cue", &CueProbe::Cue); }
};

}  // namespace
GP_REGISTER(CueProbe)

namespace {

struct TimelineFixture : ::testing::Test {
    // Declared first because members are initialised in order: the engine must exist before the
    // GameObject::Create calls below, and it is destroyed after the other members.
    EngineScope scope;
    GameObject* director = GameObject::Create("Director");
    GameObject* car = GameObject::Create("Car");
    GameObject* ctl = GameObject::Create("Ctl");
    CueProbe* probe = ctl->AddComponent<CueProbe>();
    Timeline* tl = nullptr;
    void SetUp() override {
        tl = director->AddComponent<Timeline>();  // plays on awake
        tl->duration = 2;
        TimelineTrack act;
        act.kind = TimelineTrackKind::Activation;
        act.target.Reset(car);
        act.start = 0.5f;
        act.end = 1.5f;
        TimelineTrack sig;
        sig.kind = TimelineTrackKind::Signal;
        sig.target.Reset(ctl);
        sig.start = 1;
        sig.method = "Cue";
        sig.arg = "door";
        tl->tracks = {act, sig};
        // Applies the new tracks at the start of the timeline. The car is outside its 0.5 to 1.5
        // window there, so it is already inactive before any frame runs.
        tl->SetTime(0);
    }
};

TEST_F(TimelineFixture, HeadAdvancesAndTracksFollowIt) {
    EXPECT_TRUE(tl->isPlaying());
    EXPECT_FALSE(car->activeSelf());
    scope.Frames(6, 0.1f);
    EXPECT_NEAR(tl->time(), 0.6f, 1e-4f);
    EXPECT_TRUE(car->activeSelf());
    // Eleven frames put the head at 1.1, just past the signal at 1.
    scope.Frames(5, 0.1f);
    ASSERT_EQ(probe->cues.size(), 1u);
    EXPECT_EQ(probe->cues[0], "door");
    // At 1.6 the activation window has closed, and the signal has not fired a second time.
    scope.Frames(5, 0.1f);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_EQ(probe->cues.size(), 1u);
}

TEST_F(TimelineFixture, PauseHoldsTheHead) {
    scope.Frames(3, 0.1f);
    tl->Pause();
    scope.Frames(10, 0.1f);
    EXPECT_NEAR(tl->time(), 0.3f, 1e-4f);
    EXPECT_EQ(tl->state(), PlayState::Paused);
    // Play after Pause carries on from 0.3, so one more frame gives 0.4 rather than 0.1.
    tl->Play();
    scope.Frames(1, 0.1f);
    EXPECT_NEAR(tl->time(), 0.4f, 1e-4f);
}

TEST_F(TimelineFixture, HoldStopsAtTheEndAndLoopStartsOver) {
    int stops = 0;
    tl->stopped = [&](Timeline&) { ++stops; };
    // 2.5 seconds against a duration of 2: the head stays at exactly 2, and the surplus frames do
    // not report the stop again.
    scope.Frames(25, 0.1f);
    EXPECT_FLOAT_EQ(tl->time(), 2);
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_EQ(stops, 1);
    tl->Stop();
    tl->wrapMode = TimelineWrapMode::Loop;
    tl->Play();
    scope.Frames(25, 0.1f);
    EXPECT_NEAR(tl->time(), 0.5f, 1e-3f);
    // The held run fired one cue and the first loop pass another; the second pass has only reached
    // 0.5, short of the signal at 1.
    EXPECT_EQ(probe->cues.size(), 2u);  // once per pass
}

TEST_F(TimelineFixture, AnimationTrackPlaysTheStateOnce) {
    // The controller has no transitions, so only the timeline's track can move it from Idle to
    // Wave. ctrl keeps ownership and lives until the last frame has run.
    auto ctrl =
        AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"defaultState": "Idle", "states": [
        {"name": "Idle", "loop": true}, {"name": "Wave", "length": 1, "loop": true}]}]})"),
                                     "cut.json");
    GameObject* actor = GameObject::Create("Actor");
    auto* anim = actor->AddComponent<Animator>();
    anim->SetController(ctrl.get());
    TimelineTrack play;
    play.kind = TimelineTrackKind::Animation;
    play.target.Reset(actor);
    play.start = 0.3f;
    play.state = "Wave";
    tl->tracks.push_back(play);
    scope.Frames(2, 0.1f);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Idle");
    scope.Frames(2, 0.1f);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Wave");
    scope.Frames(5, 0.1f);
    // Not restarted on later steps: the state's time runs on.
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
}

}  // namespace
