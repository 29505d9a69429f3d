// Lifecycle hooks, the frame order, activation changes, execution order, failures inside hooks and
// the fixed-step accumulator.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreTestSupport.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/ExpectErrors.h"

using Lines = std::vector<std::string>;

// Logs every lifecycle hook as "<object>.<hook>".
class LcProbe : public Behaviour {
    GP_OBJECT(LcProbe, Behaviour)
public:
    // Read by another probe through its `other` reference during that probe's Awake.
    int value = 0;
    Ref<LcProbe> other;
    // The strings are the keys that the scene files below use inside a component, so they must
    // match the JSON.
    void VisitFields(FieldVisitor& f) override {
        f("value", value);
        f("other", other);
    }
    void Awake() override {
        Log("Awake");
        // Every field of a loaded scene is set before any Awake.
        if (other) Log("sees" + std::to_string(other->value));
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    // The object's name comes first, so that tests with several probes can tell their lines apart.
    void Log(const std::string& hook) { CallLog::Add(gameObject().name + "." + hook); }
};
GP_REGISTER(LcProbe)

// Three classes with execution orders, logging "<class>.<hook>".
template <int N>
class LcOrdered : public Behaviour {
public:
    void Awake() override { Log("Awake"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    // GetType() yields the concrete registered class, so this shared code logs LcEarly, LcMiddle
    // or LcLate.
    void Log(const char* hook) { CallLog::Add(GetType().name + ":" + gameObject().name + "." + hook); }
};
// The template number gives each of the three classes a base of its own. Reflection is told that
// the base is Behaviour, which skips the unregistered template.
class LcEarly : public LcOrdered<0> {
    GP_OBJECT(LcEarly, Behaviour)
};
class LcMiddle : public LcOrdered<1> {
    GP_OBJECT(LcMiddle, Behaviour)
};
class LcLate : public LcOrdered<2> {
    GP_OBJECT(LcLate, Behaviour)
};
// Lower orders run first. LcMiddle, registered without a number, falls between -50 and 50.
GP_REGISTER_ORDER(LcEarly, -50)
GP_REGISTER(LcMiddle)
GP_REGISTER_ORDER(LcLate, 50)

// Throws from the hook named in `failIn`, either a plain exception or by reading an empty Ref.
class LcThrower : public Behaviour {
    GP_OBJECT(LcThrower, Behaviour)
public:
    // Holds the bare hook name, such as "Start". While it is empty, no hook throws.
    std::string failIn;
    bool viaMissingRef = false;
    bool notAnException = false;  // throws an int
    // Left unassigned on purpose: reading through it throws a MissingReferenceError that names
    // Transform.
    Ref<Transform> nothing;
    void Awake() override { Fail("Awake"); }
    void Start() override { Fail("Start"); }
    void Update() override {
        // Logged before the possible throw, so the log counts every call of Update, including the
        // failing ones.
        CallLog::Add("thrower.Update");
        Fail("Update");
    }
    void LateUpdate() override { Fail("LateUpdate"); }
    // The flags are tested in order. Reading the empty Ref throws by itself, so the throws after
    // it are reached just when viaMissingRef is off; with both flags off it throws a runtime_error
    // naming the hook.
    void Fail(const std::string& hook) {
        if (hook != failIn) return;
        if (viaMissingRef) nothing->SetLocalPosition({1, 2, 3});
        if (notAnException) throw 42;
        throw std::runtime_error("boom in " + hook);
    }
};
GP_REGISTER(LcThrower)

namespace {

// A platform module that logs the phases the engine gives it.
struct PhaseSystem : EngineSystem {
    void BeginFrame() override { CallLog::Add("sys.BeginFrame"); }
    void FixedStep(float) override { CallLog::Add("sys.FixedStep"); }
    void AnimationStep() override { CallLog::Add("sys.AnimationStep"); }
    void Render() override { CallLog::Add("sys.Render"); }
    void EndFrame() override { CallLog::Add("sys.EndFrame"); }
};

// Parent and active state are set before the component is added, because AddComponent runs Awake
// and OnEnable at once on an active object. Added earlier, an inactive probe would already have
// logged both.
GameObject* MakeProbe(const std::string& name, bool active = true, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform().SetParent(parent, false);
    go->SetActive(active);
    go->AddComponent<LcProbe>();
    return go;
}

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, HooksRunInOrderFromCreationToDestruction) {
    // Equal to the frame length used below, so each frame makes exactly one fixed step.
    Time::fixedDeltaTime = 0.02f;
    GameObject* go = MakeProbe("A");
    EXPECT_EQ(CallLog::lines(), (Lines{"A.Awake", "A.OnEnable"})) << "AddComponent on an active object";
    scope.Frames(2, 0.02f);
    // Destroy is just a request here. The object still gets all its hooks in the next frame and is
    // disabled and destroyed at the end of it.
    Object::Destroy(go);
    scope.Frames(1, 0.02f);
    // A further frame, to show that nothing is called after OnDestroy.
    scope.Frames(1, 0.02f);
    EXPECT_EQ(CallLog::lines(), (Lines{"A.Awake", "A.OnEnable",                                 //
                                       "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate",  //
                                       "A.FixedUpdate", "A.Update", "A.LateUpdate",             //
                                       "A.FixedUpdate", "A.Update", "A.LateUpdate",             //
                                       "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, FramePhasesRunInTheDocumentedOrder) {
    PhaseSystem sys;
    // The engine is given the address of a local, so the system has to be removed again before the
    // test returns.
    scope.engine().AddSystem(&sys);
    // Without this the frame leaves out the render phase, and sys.Render would not appear.
    scope.engine().renderEnabled = true;
    GameObject* go = MakeProbe("A");
    auto* probe = go->GetComponent<LcProbe>();
    // Gets Start out of the way, so the log of the next frame holds just the phases that every
    // frame has.
    scope.Frames(1, 0.02f);
    CallLog::Clear();

    probe->Invoke("call", 0.0f, [] { CallLog::Add("invoke"); });
    // The lambda captures nothing, which matters: the closure is gone at the end of this
    // statement, while the coroutine goes on later and could no longer reach its captures. Each of
    // the three routines runs up to its co_await now and logs when the phase it waits for comes
    // round.
    probe->StartCoroutine([]() -> Routine {
        co_await NextFrame{};
        CallLog::Add("routine.NextFrame");
    }());
    probe->StartCoroutine([]() -> Routine {
        co_await EndOfFrame{};
        CallLog::Add("routine.EndOfFrame");
    }());
    probe->StartCoroutine([]() -> Routine {
        co_await FixedStep{};
        CallLog::Add("routine.FixedStep");
    }());
    // Requested before the frame, so that the flush of destroyed objects shows up between the
    // EndOfFrame routines and sys.EndFrame.
    Object::Destroy(go);
    // 0.02 s is one fixed step, so each fixed-step line appears once.
    scope.Frames(1, 0.02f);
    scope.engine().RemoveSystem(&sys);
    EXPECT_EQ(CallLog::lines(),
              (Lines{"sys.BeginFrame", "A.FixedUpdate", "sys.FixedStep", "routine.FixedStep", "A.Update",
                     "invoke", "routine.NextFrame", "sys.AnimationStep", "A.LateUpdate", "sys.Render",
                     "routine.EndOfFrame", "A.OnDisable", "A.OnDestroy", "sys.EndFrame"}));
}

TEST_F(LifecycleTest, RenderPhaseIsSkippedUnlessEnabled) {
    PhaseSystem sys;
    scope.engine().AddSystem(&sys);
    scope.Frames(1);
    scope.engine().RemoveSystem(&sys);
    EXPECT_EQ(CallLog::With("Render").size(), 0u);
    // Shows that the frame ran to its end, so the absent render line is not due to a frame that
    // stopped early.
    EXPECT_EQ(CallLog::With("EndFrame").size(), 1u);
}

TEST_F(LifecycleTest, LoadedSceneAwakesEveryObjectBeforeAnyStart) {
    ContentDir content;
    // A refers to C, which comes later in the file, so the reference can be resolved only after
    // all objects have been created.
    content.Write("scenes/s.json", R"({ "objects": [
      { "id": "a", "name": "A", "components": [ { "type": "LcProbe", "value": 1, "other": { "ref": "c", "component": "LcProbe" } } ] },
      { "id": "b", "name": "B", "active": false, "components": [ { "type": "LcProbe" } ] },
      { "id": "c", "name": "C", "components": [ { "type": "LcProbe", "value": 7 } ] },
      { "id": "d", "name": "D", "components": [ { "type": "LcProbe", "enabled": false } ] }
    ] })");
    SceneManager::SetBuildList({{"S", "scenes/s.json"}});
    ASSERT_TRUE(SceneManager::LoadSceneNow("S"));
    // A.sees7 is C's value, read through the reference before C's own Awake. Awake and OnEnable
    // run as a pair for each behaviour, not as two passes over the scene.
    EXPECT_EQ(CallLog::lines(),
              (Lines{"A.Awake", "A.sees7", "A.OnEnable", "C.Awake", "C.OnEnable", "D.Awake"}))
        << "file order; the inactive object is not awoken; the disabled behaviour gets Awake only";
    CallLog::Clear();
    // Shorter than a fixed step of 0.02 s, so no FixedUpdate line gets in between. Both Starts
    // come before the first Update.
    scope.Frames(1, 0.01f);
    EXPECT_EQ(CallLog::lines(),
              (Lines{"A.Start", "C.Start", "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderSortsEveryHookThenKeepsCreationOrder) {
    ContentDir content;
    // Sorting has work to do here: object one lists the late class before the middle one, and the
    // early class appears first on object two.
    content.Write("scenes/s.json", R"({ "objects": [
      { "id": "1", "name": "one", "components": [ { "type": "LcLate" }, { "type": "LcMiddle" } ] },
      { "id": "2", "name": "two", "components": [ { "type": "LcMiddle" }, { "type": "LcEarly" } ] },
      { "id": "3", "name": "three", "components": [ { "type": "LcEarly" } ] }
    ] })");
    SceneManager::SetBuildList({{"S", "scenes/s.json"}});
    ASSERT_TRUE(SceneManager::LoadSceneNow("S"));
    scope.Frames(1, 0.01f);
    // Equal orders keep file order: two before three for LcEarly, one before two for LcMiddle.
    const Lines order{"LcEarly:two", "LcEarly:three", "LcMiddle:one", "LcMiddle:two", "LcLate:one"};
    // Awake is checked too: on loading, the order applies across the whole scene and not object by
    // object.
    for (const char* hook : {".Awake", ".Start", ".Update", ".LateUpdate"}) {
        Lines expected;
        for (auto& o : order) expected.push_back(o + hook);
        EXPECT_EQ(CallLog::With(hook), expected) << hook;
    }
}

TEST_F(LifecycleTest, ExecutionOrderHoldsForBehavioursAddedFrameByFrame) {
    GameObject* go = GameObject::Create("g");
    // Each addition joins lists that are already running, so it has to be inserted at its sorted
    // place and not appended. LcLate goes in before the early class and the second middle one.
    go->AddComponent<LcMiddle>();
    scope.Frames(1);
    go->AddComponent<LcLate>();
    scope.Frames(1);
    go->AddComponent<LcEarly>();
    go->AddComponent<LcMiddle>();
    scope.Frames(1);
    // On a newer object but with an early order: it runs before every LcMiddle and after the
    // LcEarly made earlier.
    GameObject::Create("h")->AddComponent<LcEarly>();
    // Drops the lines of the frames in which the set was still being built.
    CallLog::Clear();
    // Two frames, so the order must hold both when the newest behaviour starts and in the frame
    // after.
    scope.Frames(2);
    const Lines frame{"LcEarly:g.Update", "LcEarly:h.Update", "LcMiddle:g.Update", "LcMiddle:g.Update",
                      "LcLate:g.Update"};
    Lines both = frame;
    both.insert(both.end(), frame.begin(), frame.end());
    EXPECT_EQ(CallLog::With(".Update"), both);
}

// Reports application focus and quit.
class LcApp : public Behaviour {
    GP_OBJECT(LcApp, Behaviour)
public:
    // Gaining and losing focus arrive through the same hook; the argument tells which.
    void OnApplicationFocus(bool focus) override {
        CallLog::Add(gameObject().name + (focus ? ".focus" : ".blur"));
    }
    void OnApplicationQuit() override { CallLog::Add(gameObject().name + ".quit"); }
    void OnGUI() override { CallLog::Add(gameObject().name + ".gui"); }
};
GP_REGISTER(LcApp)

TEST_F(LifecycleTest, ApplicationEventsReachActiveEnabledBehaviours) {
    GameObject::Create("On")->AddComponent<LcApp>();
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<LcApp>();
    // The object goes inactive while its component stays enabled. The next object is the reverse,
    // so each condition is tested alone.
    off->SetActive(false);
    GameObject::Create("Disabled")->AddComponent<LcApp>()->SetEnabled(false);
    scope.engine().BroadcastApplicationFocus(false);
    scope.engine().BroadcastApplicationFocus(true);
    scope.engine().BroadcastApplicationQuit();
    EXPECT_EQ(CallLog::lines(), (Lines{"On.blur", "On.focus", "On.quit"}));
    CallLog::Clear();
    scope.Frames(1);
    // Called directly because rendering is off in this scope; the frame just before adds no gui
    // line of its own.
    scope.engine().CallOnGUI();
    EXPECT_EQ(CallLog::lines(), (Lines{"On.gui"})) << "OnGUI as the render phase calls it";
}

struct ActivationCase {
    friend void PrintTo(const ActivationCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Builds its objects when the test runs and not when the table is made, since objects need the
    // live engine scope.
    std::function<void(EngineScope&)> run;
    Lines expected;
};

class ActivationTest : public CoreTest, public ::testing::WithParamInterface<ActivationCase> {};

TEST_P(ActivationTest, RunsTheExpectedHooks) {
    GetParam().run(scope);
    Lines seen;  // fixed steps depend on the frame rate; these cases are about the other hooks
    for (auto& l : CallLog::lines())
        if (l.find("FixedUpdate") == std::string::npos) seen.push_back(l);
    EXPECT_EQ(seen, GetParam().expected);
}

// Every expected list leaves out FixedUpdate, because the test filters those lines from the log
// first.
const ActivationCase kActivationCases[] = {
    {"FirstActivationAwakesThenEnables",
     [](EngineScope& s) {
         GameObject* go = MakeProbe("A", false);
         s.Frames(1);
         // A marker in the log. As the first expected line, it proves that the inactive object
         // logged nothing in the frame before.
         CallLog::Add("-- activate");
         go->SetActive(true);
         s.Frames(1);
     },
     {"-- activate", "A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
    {"ReactivationEnablesWithoutAwakeOrStart",
     [](EngineScope& s) {
         GameObject* go = MakeProbe("A");
         s.Frames(1);
         go->SetActive(false);
         s.Frames(1);
         // The second activation brings OnEnable alone, as Awake and Start run once in a
         // behaviour's life.
         go->SetActive(true);
         s.Frames(1);
     },
     {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable", "A.Update",
      "A.LateUpdate"}},
    {"DisabledBehaviourGetsAwakeOnlyUntilEnabled",
     [](EngineScope& s) {
         GameObject* go = GameObject::Create("A");
         // Inactive before the component is added, so that it can be disabled before its Awake.
         // Otherwise AddComponent would log OnEnable at once.
         go->SetActive(false);
         auto* p = go->AddComponent<LcProbe>();
         p->SetEnabled(false);
         go->SetActive(true);
         // Two frames of an active object with a disabled behaviour: Awake has run, but Start
         // waits until the behaviour is enabled.
         s.Frames(2);
         CallLog::Add("-- enable");
         p->SetEnabled(true);
         s.Frames(1);
         p->SetEnabled(false);
         s.Frames(1);
     },
     {"A.Awake", "-- enable", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable"}},
    {"ParentActivationReachesChildrenButNotInactiveOnes",
     [](EngineScope& s) {
         GameObject* p = MakeProbe("P", false);
         // Active itself but under an inactive parent, so adding its component logs nothing until
         // P is activated.
         MakeProbe("C", true, &p->transform());
         MakeProbe("Off", false, &p->transform());
         p->SetActive(true);
         s.Frames(1);
         // No frame follows, so both OnDisable lines come from within this call, parent first.
         p->SetActive(false);
     },
     {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.Start", "C.Start", "P.Update", "C.Update",
      "P.LateUpdate", "C.LateUpdate", "P.OnDisable", "C.OnDisable"}},
    {"ReparentingUnderAnInactiveObjectDisables",
     [](EngineScope& s) {
         GameObject* off = GameObject::Create("Off");
         off->SetActive(false);
         GameObject* a = MakeProbe("A");
         // Happens before the first frame, so A is disabled without having started. Start is
         // postponed, not lost: it comes after the move back to the root.
         a->transform().SetParent(&off->transform());
         s.Frames(1);
         a->transform().SetParent(nullptr);
         s.Frames(1);
     },
     {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
    {"DestroyingAnInactiveNeverAwokenObjectRunsNoHook",
     [](EngineScope& s) {
         GameObject* go = MakeProbe("A", false);
         // OnDisable and OnDestroy are left out because they pair with OnEnable and Awake, which
         // did not run.
         Object::Destroy(go);
         s.Frames(1);
     },
     {}},
    {"DestroyingAParentDisablesTheSubtreeBeforeDestroyingIt",
     [](EngineScope& s) {
         GameObject* p = MakeProbe("P");
         MakeProbe("C", true, &p->transform());
         CallLog::Clear();
         // The whole subtree is disabled first and destroyed after, so an OnDestroy finds no
         // behaviour of the subtree still enabled.
         Object::Destroy(p);
         s.Frames(1);
     },
     {"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
      "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
    {"ObjectActivatedDuringUpdateStartsNextFrame",
     [](EngineScope& s) {
         GameObject* later = MakeProbe("L", false);
         GameObject* a = MakeProbe("A");
         // Delayed calls run between Update and LateUpdate. L therefore gets Awake and OnEnable in
         // the middle of the first frame, but no LateUpdate there, since it has not started; Start
         // follows at the head of the second frame.
         a->GetComponent<LcProbe>()->Invoke("wake", 0.0f, [later] { later->SetActive(true); });
         s.Frames(2);
     },
     // L's component was made first, so it comes first on the per-frame lists once started.
     {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "L.Awake", "L.OnEnable", "A.LateUpdate", "L.Start",
      "L.Update", "A.Update", "L.LateUpdate", "A.LateUpdate"}},
};

INSTANTIATE_TEST_SUITE_P(Lifecycle, ActivationTest, ::testing::ValuesIn(kActivationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, InstantiateRunsAwakeAndOnEnableBeforeReturning) {
    GameObject* original = MakeProbe("Orig");
    // The copy logs under the same name as the original, so the original's lines must go first.
    CallLog::Clear();
    GameObject* copy = Object::Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    // No frame has run since Instantiate, so both hooks were called inside it.
    EXPECT_EQ(CallLog::lines(), (Lines{"Orig.Awake", "Orig.OnEnable"}));
    EXPECT_NE(copy->GetComponent<LcProbe>(), original->GetComponent<LcProbe>());
}

struct ThrowCase {
    friend void PrintTo(const ThrowCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* hook;
    bool viaMissingRef;
    // Must appear in the logged line and also announces the expected error. The missing-reference
    // cases look for the error's name or for the type of the empty Ref.
    const char* expectedText;
    bool notAnException = false;
};

class ThrowingHookTest : public CoreTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingHookTest, IsLoggedWithTypeHookAndObjectAndOthersGoOn) {
    ExpectErrors expected{GetParam().expectedText};
    const ThrowCase& c = GetParam();
    LogCapture log;
    GameObject* bad = GameObject::Create("Bad");
    // Kept inactive until failIn is set. On an active object AddComponent would run Awake right
    // away, with nothing to fail yet.
    bad->SetActive(false);
    auto* t = bad->AddComponent<LcThrower>();
    t->failIn = c.hook;
    t->viaMissingRef = c.viaMissingRef;
    t->notAnException = c.notAnException;
    // The thrower's component is older and thus comes first on the per-frame lists, so Good runs
    // after the failure in each frame.
    MakeProbe("Good");
    bad->SetActive(true);
    scope.Frames(2);

    // Over two frames, Update and LateUpdate fail once per frame, which makes two errors. Awake
    // and Start are not tried again after a throw, which makes one.
    ASSERT_EQ(log.ErrorCount(),
              std::string(c.hook) == "Update" || std::string(c.hook) == "LateUpdate" ? 2 : 1);
    const std::string& line = log.lines().front().text;
    EXPECT_NE(line.find("LcThrower"), std::string::npos) << line;
    EXPECT_NE(line.find(c.hook), std::string::npos) << line;
    EXPECT_NE(line.find("'Bad'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.expectedText), std::string::npos) << line;
    EXPECT_EQ(CallLog::With("Good.Update").size(), 2u) << "the other behaviour keeps running";
    // Holds for the Awake and Start cases too: a behaviour that failed there still gets its
    // Updates.
    EXPECT_EQ(CallLog::With("thrower.Update").size(), 2u) << "the failing behaviour is called again";
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, ThrowingHookTest,
    ::testing::Values(ThrowCase{"AwakeException", "Awake", false, "boom in Awake"},
                      ThrowCase{"StartException", "Start", false, "boom in Start"},
                      ThrowCase{"UpdateException", "Update", false, "boom in Update"},
                      ThrowCase{"UpdateMissingRef", "Update", true, "MissingReferenceError"},
                      ThrowCase{"LateUpdateMissingRef", "LateUpdate", true, "Transform"},
                      ThrowCase{"UpdateNotAnException", "Update", false, "not a std::exception", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the fixed step ---------------------------------------------------------------------

class FixedCounter : public Behaviour {
    GP_OBJECT(FixedCounter, Behaviour)
public:
    // The last entry counts the steps of the current frame. After n frames there are n + 1
    // entries, the last one still open.
    std::vector<int> stepsPerFrame{0};
    // Stays at -1 until a FixedUpdate has run.
    float dtInFixed = -1;
    bool flagInFixed = false;
    void FixedUpdate() override {
        ++stepsPerFrame.back();
        // During a fixed step deltaTime reads as the step length, not as the frame's time.
        dtInFixed = Time::deltaTime;
        flagInFixed = Time::inFixedTimeStep;
    }
    // Closes the frame's count; this works because all fixed steps of a frame come before its
    // LateUpdate.
    void LateUpdate() override { stepsPerFrame.push_back(0); }
};
GP_REGISTER(FixedCounter)

struct FixedCase {
    friend void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    float realDelta;
    float timeScale;
    std::vector<int> expected;  // fixed steps in each frame
};

class FixedStepTest : public CoreTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, AccumulatesScaledTimeIntoBoundedSteps) {
    const FixedCase& c = GetParam();
    auto* counter = GameObject::Create("F")->AddComponent<FixedCounter>();
    Time::timeScale = c.timeScale;
    // The length of the expected list sets how many frames are run.
    scope.Frames(static_cast<int>(c.expected.size()), c.realDelta);
    // Removes the entry that the last LateUpdate opened for a frame that is not run.
    counter->stepsPerFrame.pop_back();
    EXPECT_EQ(counter->stepsPerFrame, c.expected);
    // Skips the case without any step, where the recorded values are still the initial ones.
    if (c.expected.back() > 0) {
        EXPECT_FLOAT_EQ(counter->dtInFixed, 0.02f);
        EXPECT_TRUE(counter->flagInFixed);
    }
    EXPECT_FALSE(Time::inFixedTimeStep);
}

// At 60 Hz the first frame brings 0.0167 s, too little for a 0.02 s step; the second reaches
// 0.0333 s, takes one step and carries 0.0133 s on. A 0.5 s frame is cut to 0.1 s, which is five
// steps. A 0.1 s frame at triple speed asks for 0.3 s, or 15 steps, and gets five.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, FixedStepTest,
    ::testing::Values(FixedCase{"OneStepPerFiftiethOfASecond", 0.02f, 1, {1, 1, 1}},
                      FixedCase{"SixtyHertzCarriesTheRemainder", 1.0f / 60, 1, {0, 1, 1, 1, 1, 1}},
                      FixedCase{"HundredHertzStepsEveryOtherFrame", 0.01f, 1, {0, 1, 0, 1}},
                      FixedCase{"LongFrameIsCappedAtFiveSteps", 0.1f, 1, {5, 5}},
                      FixedCase{"FrameTimeIsCappedBeforeScaling", 0.5f, 1, {5, 5}},
                      FixedCase{"FastTimeDropsTheBacklogBeyondFive", 0.1f, 3, {5, 5, 5}},
                      FixedCase{"HalfSpeedHalvesTheSteps", 0.02f, 0.5f, {0, 1, 0, 1}},
                      FixedCase{"TimeScaleZeroStopsFixedSteps", 0.02f, 0, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, TenSecondsAtSixtyHertzMakeFiveHundredFixedSteps) {
    auto* counter = GameObject::Create("F")->AddComponent<FixedCounter>();
    // 600 frames of 1/60 s are 10 s, and 10 / 0.02 is 500. The count is exact, so rounding in the
    // carried remainder must not gain or lose a step.
    scope.Frames(600, 1.0f / 60);
    int total = 0;
    // The open last entry is 0 and does not change the sum, so it need not be removed here.
    for (int n : counter->stepsPerFrame) total += n;
    EXPECT_EQ(total, 500);
}

struct TimeCase {
    friend void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    float realDelta;
    float timeScale;
    // deltaTime is capped at 0.1 s and then scaled; unscaledDeltaTime is the real frame time with
    // neither applied.
    float deltaTime, unscaledDeltaTime;
};

class FrameTimeTest : public CoreTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(FrameTimeTest, ScalesAndCapsTheFrameTime) {
    const TimeCase& c = GetParam();
    Time::timeScale = c.timeScale;
    scope.Frames(3, c.realDelta);
    // The order shows in the last case: 0.5 s is capped to 0.1 s and doubled to 0.2 s. Scaling
    // first would end at the cap of 0.1 s.
    EXPECT_FLOAT_EQ(Time::deltaTime, c.deltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, c.unscaledDeltaTime);
    // Game time adds up the capped and scaled deltas, while unscaledTime adds up the real ones:
    // 0.3 s against 1.5 s for three capped frames at normal speed.
    EXPECT_NEAR(Time::time, 3 * c.deltaTime, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime, 3 * c.realDelta, 1e-5f);
    EXPECT_EQ(Time::frameCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, FrameTimeTest,
                         ::testing::Values(TimeCase{"Normal", 0.02f, 1, 0.02f, 0.02f},
                                           TimeCase{"Scaled", 0.02f, 0.5f, 0.01f, 0.02f},
                                           TimeCase{"Stopped", 0.02f, 0, 0, 0.02f},
                                           TimeCase{"CappedAtATenth", 0.5f, 1, 0.1f, 0.5f},
                                           TimeCase{"CappedThenScaled", 0.5f, 2, 0.2f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
