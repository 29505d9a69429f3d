// Scene loading by name and index, at the end of the frame, now, and in the background.
#include <gtest/gtest.h>

#include <thread>

#include "CoreTestSupport.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "support/ExpectErrors.h"

// A scene singleton: its static Instance is a Ref, so it reads absent once its scene is gone.
class SmMarker : public Behaviour {
    GP_OBJECT(SmMarker, Behaviour)
public:
    // The last Awake wins, and nothing here ever clears it: OnDestroy leaves it alone, so when a
    // test sees it absent, that comes from the Ref and not from a reset.
    static inline Ref<SmMarker> Instance;
    std::string label;
    // The key has to match the "label" member that SceneWith writes. The value is read in before
    // Awake runs, which is why a loaded marker can log "Awake menu"; one made by AddComponent
    // wakes with an empty label.
    void VisitFields(FieldVisitor& f) override { f("label", label); }
    void Awake() override {
        Instance = this;
        CallLog::Add("Awake " + label);
    }
    // Writes down the active scene as well as the label, so a log line shows which scene was
    // current at that point of the frame. A load put off to the end of the frame must still give
    // "intro in Intro" here.
    void LateUpdate() override {
        CallLog::Add("LateUpdate " + label + " in " + SceneManager::GetActiveScene().name);
    }
    void OnDestroy() override { CallLog::Add("OnDestroy " + label); }
};
GP_REGISTER(SmMarker)

// Misbehaves during teardown and scene changes: makes a new object from OnDestroy, or loads a scene
// from its Update while other behaviours of the old scene are still to run.
class SmRude : public Behaviour {
    GP_OBJECT(SmRude, Behaviour)
public:
    bool spawnOnDestroy = false;
    // A scene name to load from Update; left empty, Update only logs.
    std::string loadInUpdate;
    void VisitFields(FieldVisitor& f) override {
        f("spawnOnDestroy", spawnOnDestroy);
        f("loadInUpdate", loadInUpdate);
    }
    // Logs before it loads, because LoadSceneNow tears down the scene this behaviour lives in. The
    // order in the log is therefore "Update B" and then the new scene's "Awake menu".
    void Update() override {
        CallLog::Add("Update " + gameObject().name);
        if (!loadInUpdate.empty()) SceneManager::LoadSceneNow(loadInUpdate);
    }
    // The spawned object gets an SmRude with default fields, so its own teardown spawns nothing
    // more and the chain ends after one step. If it outlived the scene, its Update would show up
    // in the log as "Update Spawned".
    void OnDestroy() override {
        if (spawnOnDestroy) GameObject::Create("Spawned")->AddComponent<SmRude>();
    }
};
GP_REGISTER(SmRude)

namespace {

// Builds a scene of two objects: a Marker that carries the label and a Child whose "parent" is the
// marker's id, so GameObject::Find("Marker/Child") finds it. The label is pasted between the
// quotes unescaped and must not hold a quote or a backslash.
std::string SceneWith(const std::string& label) {
    return R"({ "objects": [ { "id": "m", "name": "Marker", "components": [ { "type": "SmMarker", "label": ")" +
           label + R"(" } ] }, { "id": "c", "name": "Child", "parent": "m" } ] })";
}

class SceneManagerTest : public CoreTest {
protected:
    // Writes the files first, since Configure reads build.json on the spot. The scene files
    // themselves are read when a scene is loaded, so a test may rewrite or delete one after this
    // and the next load sees the change. EXPECT is used because ASSERT macros cannot return from a
    // constructor.
    SceneManagerTest() {
        content.Write("build.json", R"({ "scenes": [
          { "name": "Intro", "path": "scenes/intro.json" },
          { "name": "Menu", "path": "scenes/menu.json" },
          { "name": "Gameplay Openworld", "path": "scenes/city.json" } ] })");
        content.Write("scenes/intro.json", SceneWith("intro"));
        content.Write("scenes/menu.json", SceneWith("menu"));
        content.Write("scenes/city.json", SceneWith("city"));
        EXPECT_TRUE(SceneManager::Configure());
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }
    ContentDir content;
};

TEST_F(SceneManagerTest, BuildListComesFromBuildJson) {
    // ASSERT, because the next lines index entry 2 of the list.
    ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::buildList()[2].name, "Gameplay Openworld");
    EXPECT_EQ(SceneManager::buildList()[2].path, "scenes/city.json");
    EXPECT_EQ(SceneManager::BuildIndexOf("Menu"), 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("Nowhere"), -1);
}

TEST_F(SceneManagerTest, StartSceneIsNamedByBuildJsonOrIsTheFirst) {
    ExpectErrors expected{"the start scene 'Nowhere' is not in the list"};
    // Each row holds text put in front of "scenes" (with its own trailing comma), the start scene
    // expected, and the number of error lines. The last row shows that an unknown start scene is
    // reported once, yet Configure still succeeds and falls back to the first entry, Intro.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"", "Intro", 0}, {R"("start": "Menu",)", "Menu", 0}, {R"("start": "Nowhere",)", "Intro", 1}};
    // Inside the loop `expected` is the scene name of the row and hides the ExpectErrors object,
    // which lives on until the test ends.
    for (auto& [start, expected, errors] : cases) {
        content.Write("build.json", std::string("{ ") + start + R"( "scenes": [
          { "name": "Intro", "path": "scenes/intro.json" }, { "name": "Menu", "path": "scenes/menu.json" } ] })");
        LogCapture log;
        EXPECT_TRUE(SceneManager::Configure());
        EXPECT_EQ(SceneManager::startScene(), expected) << start;
        EXPECT_EQ(log.ErrorCount(), errors) << start;
    }
}

TEST_F(SceneManagerTest, MissingOrBrokenBuildJsonIsOneErrorLine) {
    ExpectErrors expected{"content/build.json is missing", "content/build.json is broken"};
    // A null text means no file is written at all. The others break one thing each: the syntax,
    // the type of a name (reported with its place, scenes.0), the type of "scenes", and a root
    // that is an array instead of an object.
    const std::pair<const char*, const char*> files[] = {{nullptr, "is missing"},
                                                         {"{ nope", "not valid JSON"},
                                                         {R"({ "scenes": [ { "name": 3 } ] })", "scenes.0"},
                                                         {R"({ "scenes": 5 })", "\"scenes\""},
                                                         {"[1]", "\"scenes\""}};
    for (auto& [text, says] : files) {
        // The fixture's own directory still holds a good build.json, so the expected failure
        // relies on this one taking its place for the length of the pass.
        ContentDir other;
        if (text) other.Write("build.json", text);
        LogCapture log;
        EXPECT_FALSE(SceneManager::Configure());
        // ASSERT, because the message below reads the first captured line.
        ASSERT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Has("build.json"));
        EXPECT_TRUE(log.Has(says)) << log.lines()[0].text;
    }
}

TEST_F(SceneManagerTest, LoadSceneHappensAtTheEndOfTheFrame) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    // Held as Refs, not pointers, so that they can be asked after the load whether their objects
    // are gone.
    Ref<GameObject> introMarker = GameObject::Find("Marker");
    Ref<GameObject> introChild = GameObject::Find("Marker/Child");
    ASSERT_TRUE(introMarker && introChild);
    // Drops the "Awake intro" of the first load, so the list below covers one frame exactly.
    CallLog::Clear();

    // This only asks for the load: Intro stays active until the frame has run.
    SceneManager::LoadScene("Menu");
    EXPECT_EQ(Active(), "Intro");
    scope.Frames(1);
    // The old scene still gets its LateUpdate, then it is destroyed, and only then does the new
    // one wake. The menu's marker has no LateUpdate in this frame, because the swap comes after
    // that phase.
    EXPECT_EQ(CallLog::lines(),
              (std::vector<std::string>{"LateUpdate intro in Intro", "OnDestroy intro", "Awake menu"}));
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(introMarker);
    EXPECT_FALSE(introChild);
    ASSERT_TRUE(SmMarker::Instance);
    EXPECT_EQ(SmMarker::Instance->label, "menu");
}

TEST_F(SceneManagerTest, LoadsByIndex) {
    // An index is the position in build.json, from 0: 2 is Gameplay Openworld, and 0 below is
    // Intro.
    SceneManager::LoadScene(2);
    scope.Frames(1);
    EXPECT_EQ(Active(), "Gameplay Openworld");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 2);
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    EXPECT_EQ(Active(), "Intro");
    EXPECT_EQ(SmMarker::Instance->label, "intro");
}

TEST_F(SceneManagerTest, ASingletonOfAnUnloadedSceneReadsAbsent) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    Ref<SmMarker> old = SmMarker::Instance;
    ASSERT_TRUE(old);
    // The new menu has no marker. With the usual one, its Awake would fill Instance again and hide
    // whether the old marker's Ref went absent.
    content.Write("scenes/menu.json", R"({ "objects": [] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    EXPECT_FALSE(SmMarker::Instance);
    EXPECT_FALSE(old);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadObjectsSurviveLoads) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    GameObject* keeper = GameObject::Create("Keeper");
    GameObject* kid = GameObject::Create("Kid");
    kid->transform().SetParent(&keeper->transform());
    // Sits on the child, so it survives only if the whole hierarchy is kept and not just the
    // object that was passed in.
    Ref<SmMarker> kept = kid->AddComponent<SmMarker>();
    Object::DontDestroyOnLoad(kid);  // takes the whole hierarchy from its root
    Ref<GameObject> throwaway = GameObject::Create("Throwaway");
    // Five objects at this point: the intro's Marker and Child, then Keeper, Kid and Throwaway.
    // After the loads only Throwaway is missing, which gives before - 1, or four.
    const int before = scope.engine().objectCount();

    // Goes to Menu and back, so the scene at the end holds as many objects as the one at the start
    // and the two counts can be compared.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(throwaway);
    EXPECT_EQ(keeper->scene(), &scope.engine().dontDestroyScene());
    EXPECT_EQ(kid->scene(), &scope.engine().dontDestroyScene());
    EXPECT_EQ(GameObject::Find("Keeper/Kid"), kid);
    EXPECT_EQ(Object::FindObjectsOfType<SmMarker>().size(), 2u) << "the scene's marker and the kept one";
    EXPECT_EQ(scope.engine().objectCount(), before - 1);
    EXPECT_EQ(scope.engine().loadedScenes().size(), 2u) << "the kept scene and the active one";
}

TEST_F(SceneManagerTest, UnknownNameOrIndexIsAnErrorAndChangesNothing) {
    ExpectErrors expected{"is not in the build list", "there is no scene with build index"};
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    Ref<SmMarker> marker = SmMarker::Instance;
    // Covers each way to load, by name and by index. Index 3 is the first one past the three
    // entries. The two background loads must come back already done, or code that waits for them
    // would wait forever.
    const std::function<void()> attempts[] = {
        [] { SceneManager::LoadScene("Nowhere"); },
        [] { SceneManager::LoadScene(3); },
        [] { SceneManager::LoadScene(-1); },
        [] { EXPECT_FALSE(SceneManager::LoadSceneNow("menu")); },  // names are exact
        [] { EXPECT_FALSE(SceneManager::LoadSceneNow(17)); },
        [] { EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere")->isDone()); },
        [] { EXPECT_TRUE(SceneManager::LoadSceneAsync(9)->isDone()); },
    };
    for (auto& attempt : attempts) {
        LogCapture log;
        attempt();
        // The frames give a wrongly queued request the chance to run; without them a bad LoadScene
        // would look harmless. The error count also covers these frames, so the error must not be
        // repeated later.
        scope.Frames(2);
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_EQ(Active(), "Intro");
        EXPECT_TRUE(marker);
    }
}

TEST_F(SceneManagerTest, ABuildSceneWhoseFileIsMissingChangesNothing) {
    ExpectErrors expected{"cannot be read (missing file?)"};
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    // The build list was read earlier and still names the file, so the load gets past the name
    // check and fails at reading. Intro staying whole means the old scene is not torn down before
    // the new file has been read.
    std::filesystem::remove(content.root() / "scenes/menu.json");
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Menu"));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("scenes/menu.json"));
    EXPECT_EQ(Active(), "Intro");
    EXPECT_TRUE(SmMarker::Instance);
}

TEST_F(SceneManagerTest, ObjectsMadeWhileASceneIsTornDownDoNotOutliveIt) {
    content.Write(
        "scenes/intro.json",
        R"({ "objects": [ { "id": "r", "name": "Rude", "components": [ { "type": "SmRude", "spawnOnDestroy": true } ] } ] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    scope.Frames(1);
    // Tearing down Intro runs Rude's OnDestroy, which creates "Spawned" in the middle of the
    // unload.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    // Rude logged an Update in the frame before the load; clearing here leaves only what runs
    // afterwards.
    CallLog::Clear();
    scope.Frames(2);
    EXPECT_EQ(CallLog::Starting("Update "), 0u) << "nothing of the old scene runs on";
    EXPECT_EQ(GameObject::Find("Spawned"), nullptr);
    // Two is the menu's Marker and Child; a surviving "Spawned" would make it three.
    EXPECT_EQ(scope.engine().objectCount(), 2) << "only the menu's objects";
}

TEST_F(SceneManagerTest, LoadingFromAnUpdateStopsTheOldSceneAtOnce) {
    // A, B and C update in the order of the file, and B loads Menu. A has run by then and C has
    // not, so C shows whether the update loop goes on through the old scene.
    content.Write("scenes/intro.json", R"({ "objects": [
      { "id": "a", "name": "A", "components": [ { "type": "SmRude" } ] },
      { "id": "b", "name": "B", "components": [ { "type": "SmRude", "loadInUpdate": "Menu" } ] },
      { "id": "c", "name": "C", "components": [ { "type": "SmRude" } ] } ] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    CallLog::Clear();
    scope.Frames(1);
    // No "Update C", and no LateUpdate of the new marker either: a scene loaded in the middle of a
    // frame gets its first LateUpdate in the next one, as checked below.
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{"Update A", "Update B", "Awake menu"}));
    EXPECT_EQ(Active(), "Menu");
    CallLog::Clear();
    scope.Frames(1);
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{"LateUpdate menu in Menu"}));
}

// Writes to the same CallLog as the behaviours, so the order of system calls against Awake and
// OnDestroy can be read from one list.
struct SceneEvents : EngineSystem {
    void OnSceneLoaded(Scene& s) override { CallLog::Add("loaded " + s.name); }
    void OnSceneUnloading(Scene& s) override { CallLog::Add("unloading " + s.name); }
};

TEST_F(SceneManagerTest, SystemsHearOfSceneChangesAroundTheAwakes) {
    SceneEvents events;
    scope.engine().AddSystem(&events);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    // The engine was given a pointer to a local, so it has to let go of it before the test
    // returns.
    scope.engine().RemoveSystem(&events);
    // "loaded" follows the Awakes of the new scene and "unloading" comes before the OnDestroys of
    // the old one, so in both calls a system finds the scene's objects alive. The first load gives
    // no "unloading" line.
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{"Awake intro", "loaded Intro", "unloading Intro",
                                                          "OnDestroy intro", "Awake menu", "loaded Menu"}));
}

// Runs frames until `done` holds or a generous real-time limit passes (the load runs on a thread).
template <class F>
bool FramesUntil(EngineScope& scope, F done) {
    // The condition is tested before each frame, so one that already holds runs no frame. With a
    // sleep of 1 ms a round, the limit is at least two seconds.
    for (int i = 0; i < 2000 && !done(); ++i) {
        scope.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a condition met by the very last frame still counts.
    return done();
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    auto op = SceneManager::LoadSceneAsync("Gameplay Openworld");
    // Set before any frame runs. Activation happens at the end of a frame, so the scene cannot
    // open before the flag is down, however fast the read is.
    op->allowSceneActivation = false;
    // The read may already be finished here, so exactly 0.9 has to pass; the small margin lets it.
    EXPECT_LT(op->progress(), 0.9f + 1e-6f);
    ASSERT_TRUE(FramesUntil(scope, [&] { return op->progress() >= 0.9f; }));
    // Many more frames with the read done show that the flag holds the scene back, and not a lack
    // of time.
    scope.Frames(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(Active(), "Intro");
    EXPECT_EQ(SmMarker::Instance->label, "intro");

    op->allowSceneActivation = true;
    CallLog::Clear();
    // One frame is enough, since the read is over and only the activation is left.
    scope.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(Active(), "Gameplay Openworld");
    EXPECT_EQ(SmMarker::Instance->label, "city");
    EXPECT_EQ(CallLog::lines(),
              (std::vector<std::string>{"LateUpdate intro in Intro", "OnDestroy intro", "Awake city"}))
        << "activation at the end of the frame";
}

TEST_F(SceneManagerTest, BackgroundLoadActivatesByItselfWhenAllowed) {
    std::vector<std::string> loaded;
    const int token =
        SceneManager::AddLoadedListener([&](const ActiveSceneInfo& s) { loaded.push_back(s.name); });
    auto op = SceneManager::LoadSceneAsync(1);
    const bool done = FramesUntil(scope, [&] { return op->isDone(); });
    // Removed before the ASSERT, which returns from the test on failure and would leave a listener
    // that refers to the dead local `loaded`.
    SceneManager::RemoveLoadedListener(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_EQ(op->progress(), 1.0f);
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.back(), "Menu");
}

TEST_F(SceneManagerTest, BackgroundStepsRunOffTheMainThreadWithTheParsedScene) {
    std::thread::id stepThread;
    size_t objects = 0;
    // Runs on the loading thread and writes to locals of the test without a lock. That works
    // because the test reads them only after the load is done and the step is removed.
    const int token = SceneManager::AddBackgroundStep([&](const PrefabData& scene) {
        stepThread = std::this_thread::get_id();
        objects = scene.json["objects"].size();
    });
    auto op = SceneManager::LoadSceneAsync("Menu");
    const bool done = FramesUntil(scope, [&] { return op->isDone(); });
    SceneManager::RemoveBackgroundStep(token);
    ASSERT_TRUE(done);
    EXPECT_NE(stepThread, std::this_thread::get_id());
    // Also proves that the step ran: a thread id that was never set would differ from the main
    // thread's too, but the count would still be 0.
    EXPECT_EQ(objects, 2u);
}

TEST_F(SceneManagerTest, BackgroundLoadOfAMissingFileReportsAndChangesNothing) {
    ExpectErrors expected{"cannot be read (missing file?)"};
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    std::filesystem::remove(content.root() / "scenes/city.json");
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("Gameplay Openworld");
    // A failed read still ends as done, so a waiting loop stops. Unlike an unknown name, the
    // failure is found on the loading thread and shows only after some frames.
    ASSERT_TRUE(FramesUntil(scope, [&] { return op->isDone(); }));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Active(), "Intro");
    EXPECT_TRUE(SmMarker::Instance);
}

// Background loads share one loading thread, one after the other; a load held back at 0.9 does
// not hold back the reading or the activation of a load started after it.
TEST_F(SceneManagerTest, BackgroundLoadsShareOneThreadAndAHeldLoadHoldsNoOtherBack) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    std::vector<std::thread::id> threads;
    // Notes the thread of each read. The vector needs no lock while both reads share one thread
    // and the test looks at it only after WaitForBackgroundReads.
    const int token = SceneManager::AddBackgroundStep(
        [&](const PrefabData&) { threads.push_back(std::this_thread::get_id()); });
    auto held = SceneManager::LoadSceneAsync("Gameplay Openworld");
    held->allowSceneActivation = false;
    auto next = SceneManager::LoadSceneAsync("Menu");
    const bool done = FramesUntil(scope, [&] { return next->isDone(); });
    // Makes sure no step is still running before the step is removed and `threads` is read.
    SceneManager::WaitForBackgroundReads();
    SceneManager::RemoveBackgroundStep(token);
    ASSERT_TRUE(done);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);
    EXPECT_FALSE(held->isDone());
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

// A scripted run waits for the read before its frame: the load is ready, whatever the machine.
TEST_F(SceneManagerTest, WaitingForTheReadLeavesTheLoadReadyToOpen) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Intro"));
    // Makes the read slow on purpose, so that without the wait below the load could not be ready
    // by the next line.
    const int token = SceneManager::AddBackgroundStep(
        [](const PrefabData&) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    auto op = SceneManager::LoadSceneAsync("Gameplay Openworld");
    SceneManager::WaitForBackgroundReads();
    SceneManager::RemoveBackgroundStep(token);
    // Activation is allowed, yet progress stands at 0.9: the wait finishes the read but does not
    // open the scene, which still takes the end of a frame.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    scope.Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Active(), "Gameplay Openworld");
}

}  // namespace
