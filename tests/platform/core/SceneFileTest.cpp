// Scene and prefab files: every kind of field, references, problems reported with their place,
// prefab instantiation and cloning of live objects.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "CoreTestSupport.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Layers.h"
#include "platform/core/Project.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "support/ExpectErrors.h"

// Runs scene and prefab JSON through the engine's loader and checks the live objects that come
// out. SfAll carries one field for each kind of value a file can hold, and SfHandler, SfClip and
// SfMode supply its nested record, asset and enumeration. SceneFileTest writes files into a
// temporary content directory, makes one the only scene in the build list and loads it; tests then
// read the active scene, the captured log and the CallLog lines written by Awake. Other tests
// refuse faulty input, instantiate prefabs and clone live objects, checking that references inside
// a copy lead to the copy.
enum class SfMode { Walk = 0, Drive = 3, Fly = 7 };
// The values 0, 3 and 7 leave gaps, so a number such as 2 converts to the enum in C++ yet matches
// no name and must be refused. The names listed here are the ones a file may use, and the error
// for an unknown value repeats them as "Walk, Drive, Fly".
GP_ENUM(SfMode, Walk, Drive, Fly)

struct SfHandler {
    // A plain record, not an engine object. It holds a single reference, a number and an array of
    // references, so reference handling is also tested one level below the component.
    Ref<Transform> playerPos;
    float player_y = 0;
    std::vector<Ref<GameObject>> spots;
    // The strings are the JSON keys and also the path parts in error messages: a bad player_y
    // inside SfAll's handler is reported as 'handler.player_y'.
    void VisitFields(FieldVisitor& f) {
        f("playerPos", playerPos);
        f("player_y", player_y);
        f("spots", spots);
    }
};

// A minimal asset whose loader, registered by the SceneFileTest constructor, just keeps the text
// of the file. A test can tell from the text which file was read, and from the pointer whether two
// fields share one asset.
class SfClip : public Asset {
    GP_OBJECT(SfClip, Asset)
public:
    std::string text;
};
GP_REGISTER(SfClip)

class SfAll : public Behaviour {
    // The component behind nearly all the tests here. A new kind of serialized value needs a
    // member, a line in VisitFields, a value in LoadsEveryKindOfField and an assignment in
    // CloningCopiesEveryKindOfField, or it goes untested.
    GP_OBJECT(SfAll, Behaviour)
public:
    bool b = false;
    int i = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion q;
    Color c;
    Rect r;
    LayerMask mask;
    // Starts at Walk, so the tests load or copy Drive and Fly, which cannot be mistaken for a
    // field that was left alone.
    SfMode mode = SfMode::Walk;
    Ref<GameObject> go;
    Ref<Transform> tr;
    // Typed as the component itself, so a plain ref to an object must search that object for an
    // SfAll. An object without one, such as "plain" in the problem scenes, is an error.
    Ref<SfAll> peer;
    // Typed as the base class, which lets tests name the component in the file and check that a
    // clone keeps the exact instance when several would fit.
    Ref<Behaviour> anyBehaviour;
    std::vector<Ref<GameObject>> list;
    std::vector<int> ints;
    SfHandler handler;
    std::vector<SfHandler> handlers;
    Ref<SfClip> clip;
    // Can be filled in two ways: from a prefab file with {"prefab": path}, or from an object of
    // the same scene with {"ref": id}.
    Prefab prefab;
    bool awoken = false;  // not a field

    // Loading and cloning see just what is passed to the visitor. Since awoken is not passed, a
    // copy of an object that was already awoken starts with false, and finding true there proves
    // that its own Awake ran.
    void VisitFields(FieldVisitor& v) override {
        Super::VisitFields(v);
        v("b", b);
        v("i", i);
        v("f", f);
        v("d", d);
        v("s", s);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("q", q);
        v("c", c);
        v("r", r);
        v("mask", mask);
        v("mode", mode);
        v("go", go);
        v("tr", tr);
        v("peer", peer);
        v("anyBehaviour", anyBehaviour);
        v("list", list);
        v("ints", ints);
        v("handler", handler);
        v("handlers", handlers);
        v("clip", clip);
        v("prefab", prefab);
    }
    // Sets awoken each time but writes to CallLog only when go is set. Counting the lines
    // therefore counts components whose go was already resolved, and a component without go, like
    // the one on Root in the late_root prefab, leaves no trace.
    void Awake() override {
        awoken = true;
        // References inside a new copy are resolved before its Awake.
        if (go) CallLog::Add("Awake " + gameObject().name + " sees " + go->name);
    }
};
GP_REGISTER(SfAll)

namespace {

// Holds the content directory and the SfClip loader for the scene tests. Loader and sample files
// are set up in the constructor, so a test body can go straight to Load.
class SceneFileTest : public CoreTest {
protected:
    SceneFileTest() {
        // The loader can fail in two ways, and both must end as one reported problem: it may fill
        // error and return null, or it may throw. The content of the sample files picks the
        // outcome.
        Assets::RegisterLoader(SfClip::StaticType(),
                               [](const std::filesystem::path& file, std::string& error) {
                                   std::ifstream in(file);
                                   // The empty braces make the end-of-stream iterator, so the
                                   // whole file is taken with its whitespace. The comparisons
                                   // below need an exact match: "bad" followed by a newline would
                                   // load as an ordinary clip.
                                   std::string text((std::istreambuf_iterator<char>(in)), {});
                                   if (text == "throw") throw std::runtime_error("unreadable clip data");
                                   if (text == "bad") {
                                       error = "broken clip";
                                       // Spelled as unique_ptr<Asset> because a lambda without a
                                       // declared return type needs the same type in each of its
                                       // return statements; a bare nullptr here would not compile
                                       // next to the other one.
                                       return std::unique_ptr<Asset>();
                                   }
                                   auto clip = std::make_unique<SfClip>();
                                   clip->text = text;
                                   // The conversion to the base pointer is written out for the
                                   // same reason: returning the unique_ptr<SfClip> directly would
                                   // give the lambda two different return types.
                                   return std::unique_ptr<Asset>(std::move(clip));
                               });
        content.Write("sounds/click.txt", "click!");
        content.Write("sounds/bad.txt", "bad");
        content.Write("sounds/throw.txt", "throw");
    }
    // Layer names are shared by the whole process and some tests rename layers 10, 12 and 16.
    // Resetting them here works even when an ASSERT leaves the test body early, so the next test
    // starts from the default names.
    ~SceneFileTest() override { Layers::ResetToDefaults(); }

    // Writes scenes/<name>.json and loads it as the only scene.
    bool Load(const std::string& json, const std::string& name = "s") {
        // The file is written before the build list names it and before the load reads it. Calling
        // Load again with the same name replaces the file, and a different name also replaces the
        // build list.
        content.Write("scenes/" + name + ".json", json);
        SceneManager::SetBuildList({{name, "scenes/" + name + ".json"}});
        return SceneManager::LoadSceneNow(name);
    }
    // Looks at the first object with the name and stops there: the result is null when that object
    // has no SfAll, even if a later one of the same name has it. Callers use null both for "no
    // such object" and "no such component".
    static SfAll* All(const std::string& objectName) {
        for (auto& o : Engine::Get().activeScene().objects())
            if (o->name == objectName) return o->GetComponent<SfAll>();
        return nullptr;
    }
    // Walks the scene's own object list, which also holds inactive objects, so it finds Hero in
    // LoadsEveryKindOfField although that object is switched off.
    static GameObject* Named(const std::string& name) {
        for (auto& o : Engine::Get().activeScene().objects())
            if (o->name == name) return o.get();
        return nullptr;
    }

    // Constructed before the fixture's constructor body runs, which is why the body can already
    // write the sample sounds into it.
    ContentDir content;
};

// Hero stands first in the file but refers to chest, spawn and boot further down, so the checks
// hold only if references are resolved after the objects exist. Between them the two SfAll
// components cover the alternative spellings, such as an enum by name or number and a color as hex
// or as numbers.
TEST_F(SceneFileTest, LoadsEveryKindOfField) {
    // The names must exist before the load, since the file uses them: chest gives its layer as
    // "Vehicles" and the mask lists "PlayerParts" and "Vehicles". Hero gives the plain number 10
    // instead.
    Layers::SetName(10, "PlayerParts");
    Layers::SetName(16, "Vehicles");
    content.Write("prefabs/bag.json", R"({ "objects": [ { "id": "bag", "name": "Bag" } ] })");
    ASSERT_TRUE(Load(R"({ "objects": [
      { "id": "hero", "name": "Hero", "tag": "Player", "layer": 10, "active": false,
        "transform": { "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
        "components": [ { "type": "SfAll", "b": true, "i": -4, "f": 2.5, "d": 0.125, "s": "hello",
          "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4], "q": [0, 0, 90], "c": "#FF8000", "r": [1, 2, 30, 40],
          "mask": ["PlayerParts", "Vehicles", "Default"], "mode": "Drive",
          "go": { "ref": "chest" }, "tr": { "ref": "spawn" }, "peer": { "ref": "boot" },
          "anyBehaviour": { "ref": "boot", "component": "SfAll" },
          "list": [ { "ref": "spawn" }, null, { "ref": "hero" } ], "ints": [3, 1, 4],
          "handler": { "playerPos": { "ref": "spawn", "component": "Transform" }, "player_y": 7,
                       "spots": [ { "ref": "chest" } ] },
          "handlers": [ { "player_y": 1 }, { "player_y": 2, "playerPos": { "ref": "hero" } } ],
          "clip": { "asset": "sounds/click.txt" }, "prefab": { "prefab": "prefabs/bag.json" } } ] },
      { "id": "chest", "name": "Chest", "parent": "hero", "layer": "Vehicles", "transform": { "position": [0, 1.3, 0.1] } },
      { "id": "spawn", "name": "Spawn0", "transform": { "position": [12, 0, -40] } },
      { "id": "boot", "name": "GameController", "components": [ { "type": "SfAll", "mode": 7, "mask": 5, "c": [0.5, 0.25, 1] } ] }
    ] })"));
    GameObject* hero = Named("Hero");
    GameObject* chest = Named("Chest");
    GameObject* spawn = Named("Spawn0");
    // A fatal check, because the lines below dereference these pointers; a failed load should end
    // the test rather than crash it.
    ASSERT_TRUE(hero && chest && spawn);
    EXPECT_EQ(hero->tag, "Player");
    EXPECT_EQ(hero->layer, 10);
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_FALSE(chest->activeInHierarchy()) << "under an inactive parent";
    EXPECT_EQ(chest->layer, 16);
    EXPECT_EQ(chest->transform().parent(), &hero->transform());
    // Chest's local [0, 1.3, 0.1] is doubled by the parent's scale to (0, 2.6, 0.2), turned 90
    // degrees about Y to (0.2, 2.6, 0) and moved by the parent's [0, 1, 0] to (0.2, 3.6, 0). The
    // tolerance absorbs the rounding of the rotation.
    EXPECT_LT((chest->transform().position() - Vector3(0.2f, 3.6f, 0)).magnitude(), 1e-4f);
    EXPECT_TRUE(hero->transform().localScale() == Vector3(2, 2, 2));

    SfAll* a = hero->GetComponent<SfAll>();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->awoken) << "an inactive object is not awoken";
    EXPECT_TRUE(a->b);
    EXPECT_EQ(a->i, -4);
    EXPECT_FLOAT_EQ(a->f, 2.5f);
    EXPECT_DOUBLE_EQ(a->d, 0.125);
    EXPECT_EQ(a->s, "hello");
    EXPECT_TRUE(a->v2 == Vector2(1, 2));
    EXPECT_TRUE(a->v3 == Vector3(1, 2, 3));
    EXPECT_TRUE(a->v4 == Vector4(1, 2, 3, 4));
    // Three numbers in a quaternion field are read as Euler angles in degrees, not as quaternion
    // components.
    EXPECT_TRUE(a->q == Quaternion::Euler(0, 0, 90));
    EXPECT_NEAR(a->c.r, 1, 1e-3);
    // The hex pair 80 is 128 of 255, about 0.502, so comparing with 0.5 would miss the tolerance
    // of 0.001.
    EXPECT_NEAR(a->c.g, 128 / 255.0, 1e-3);
    EXPECT_NEAR(a->c.b, 0, 1e-3);
    EXPECT_TRUE(a->r == Rect(1, 2, 30, 40));
    // Each name sets the bit of its layer number: PlayerParts is bit 10, Vehicles bit 16 and
    // Default bit 0, which gives 1024 + 65536 + 1 = 66561.
    EXPECT_EQ(a->mask.value, (1 << 10) | (1 << 16) | 1);
    EXPECT_EQ(a->mode, SfMode::Drive);
    EXPECT_EQ(a->go.get(), chest);
    EXPECT_EQ(a->tr.get(), &spawn->transform()) << "a plain ref into a Transform field gives the transform";
    SfAll* boot = All("GameController");
    EXPECT_EQ(a->peer.get(), boot)
        << "a plain ref into a component field gives its first component of that type";
    EXPECT_EQ(a->anyBehaviour.get(), boot);
    ASSERT_EQ(a->list.size(), 3u);
    EXPECT_EQ(a->list[0].get(), spawn);
    // A null in the array keeps its place as an empty reference; dropping it would shift hero from
    // index 2 to index 1.
    EXPECT_FALSE(a->list[1]);
    EXPECT_EQ(a->list[2].get(), hero);
    EXPECT_EQ(a->ints, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(a->handler.playerPos.get(), &spawn->transform());
    EXPECT_FLOAT_EQ(a->handler.player_y, 7);
    ASSERT_EQ(a->handler.spots.size(), 1u);
    EXPECT_EQ(a->handler.spots[0].get(), chest);
    ASSERT_EQ(a->handlers.size(), 2u);
    EXPECT_FLOAT_EQ(a->handlers[1].player_y, 2);
    // The plain ref to hero becomes its transform here too, so the conversion works for a record
    // inside an array as it does for a field of the component.
    EXPECT_EQ(a->handlers[1].playerPos.get(), &hero->transform());
    ASSERT_TRUE(a->clip);
    EXPECT_EQ(a->clip->text, "click!");
    EXPECT_EQ(a->clip->path, "sounds/click.txt");
    ASSERT_TRUE(a->prefab);
    EXPECT_EQ(a->prefab.path(), "prefabs/bag.json");

    EXPECT_EQ(boot->mode, SfMode::Fly) << "an enum also reads from its number";
    // A mask given as a number is taken as raw bits: 5 means layers 0 and 2, not layer 5.
    EXPECT_EQ(boot->mask.value, 5);
    EXPECT_NEAR(boot->c.g, 0.25, 1e-6);
    // The file gives just three numbers for this color, so the alpha of 1 comes from the loader.
    EXPECT_NEAR(boot->c.a, 1, 1e-6);
    EXPECT_TRUE(boot->awoken);
}

// Two components naming the same path must get the same object, hence the comparison of pointers
// and not of the text, which would match for two separate loads as well.
TEST_F(SceneFileTest, SameAssetLoadsOnce) {
    ASSERT_TRUE(Load(R"({ "objects": [
      { "id": "a", "name": "A", "components": [ { "type": "SfAll", "clip": { "asset": "sounds/click.txt" } } ] },
      { "id": "b", "name": "B", "components": [ { "type": "SfAll", "clip": { "asset": "sounds/click.txt" } } ] } ] })"));
    ASSERT_TRUE(All("A")->clip);
    EXPECT_EQ(All("A")->clip.get(), All("B")->clip.get());
}

// One faulty piece of scene data and the words its error line must contain. Each case should hold
// exactly one problem, because the test demands exactly one logged error.
struct ProblemCase {
    // GoogleTest finds this function by argument-dependent lookup and prints the case's name on
    // failure instead of the raw bytes of the struct.
    friend void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }
    // Also becomes the last part of the test's name, so it must be unique within the list and made
    // of letters, digits and underscores.
    const char* name;
    const char* objects;                // objects of the scene besides "ok" and "plain"
    std::vector<std::string> mentions;  // besides the file name
};

class SceneProblemTest : public SceneFileTest, public ::testing::WithParamInterface<ProblemCase> {};

// Places the faulty objects behind two good ones and checks both halves of the contract: one error
// line that leads to the place, and a scene in which the rest still works.
TEST_P(SceneProblemTest, IsReportedWithItsPlaceAndTheRestLoads) {
    ExpectErrors expected(GetParam().mentions);
    const ProblemCase& c = GetParam();
    LogCapture log;
    // Compared as a difference, so the test does not depend on how many problems were counted
    // before it.
    const int problemsBefore = SceneLoadProblemCount();
    // The case's text is pasted into the array right after a comma, so it must hold at least one
    // complete object and no comma at its end. "plain" has no components and serves as the target
    // of a peer reference that cannot be met.
    std::string scene = std::string(R"({ "objects": [
      { "id": "ok", "name": "Ok", "components": [ { "type": "SfAll", "i": 42 } ] },
      { "id": "plain", "name": "Plain" }, )") +
                        c.objects + " ] }";
    // Loading still returns true: a problem in one object is reported, while only an unusable file
    // makes the load fail.
    ASSERT_TRUE(Load(scene, "bad"));

    // Exactly one line is wanted, so a single mistake must not bring follow-up errors with it;
    // ParentCycle, for instance, involves two objects but gets one report. The check is fatal
    // because the first line is read next.
    ASSERT_EQ(log.ErrorCount(), 1) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(SceneLoadProblemCount(), problemsBefore + 1);
    const std::string& line = log.lines()[0].text;
    EXPECT_NE(line.find("scenes/bad.json"), std::string::npos) << line;
    for (const std::string& m : c.mentions)
        EXPECT_NE(line.find(m), std::string::npos) << "'" << m << "' in " << line;

    // DuplicateId relies on this check as well: its second object claims the id "ok", yet the
    // first one must keep its name and its component with 42.
    ASSERT_NE(All("Ok"), nullptr);
    EXPECT_EQ(All("Ok")->i, 42);
    EXPECT_TRUE(All("Ok")->awoken);
    // Runs only for cases that leave an object X with an SfAll, and such a case must give i the
    // value 5. WholeNumberPastTheLargest calls its object Y for this reason, since there i itself
    // is the bad field.
    if (SfAll* x = All("X")) {
        EXPECT_EQ(x->i, 5) << "the other fields of the component are set";
        EXPECT_TRUE(x->awoken);
    }
}

// The large numbers are chosen so that a careless conversion would give a plausible result.
// 4294967306 is 2^32 + 10 and would wrap to layer 10, 4294967303 is 2^32 + 7 and would wrap to
// Fly, and 2147483648 is one more than a 32-bit int holds. 1e300 and 1e39 fit a double but exceed
// the float maximum of about 3.4e38. 8589934592 is 2^33, a bit beyond a 32-bit mask.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, SceneProblemTest,
    ::testing::Values(
        ProblemCase{
            "UnknownType",
            R"({ "id": "x", "name": "X", "components": [ { "type": "NoSuchThing" }, { "type": "SfAll", "i": 5 } ] })",
            {"object 'x'", "NoSuchThing", "unknown component type"}},
        ProblemCase{"UnknownField",
                    R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "nope": 1 } ] })",
                    {"object 'x'", "component SfAll", "field 'nope'", "unknown field"}},
        ProblemCase{
            "WrongKindOfValue",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "f": "fast" } ] })",
            {"object 'x'", "component SfAll", "field 'f'", "wrong kind of value"}},
        ProblemCase{
            "WholeNumberExpected",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "ints": [1, 2.5] } ] })",
            {"field 'ints.1'", "whole number"}},
        ProblemCase{
            "WrongKindInANestedRecord",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "handler": { "player_y": "high" } } ] })",
            {"object 'x'", "field 'handler.player_y'", "wrong kind of value"}},
        ProblemCase{
            "UnknownFieldInANestedRecord",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "handler": { "bogus": 1 } } ] })",
            {"field 'handler.bogus'", "unknown field"}},
        ProblemCase{
            "DanglingReference",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "go": { "ref": "ghost" } } ] })",
            {"object 'x'", "component SfAll", "field 'go'", "ghost"}},
        ProblemCase{
            "DanglingReferenceInAnArray",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "list": [ { "ref": "ok" }, { "ref": "ghost" } ] } ] })",
            {"field 'list.1'", "ghost"}},
        ProblemCase{
            "ReferencedObjectLacksTheComponent",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "peer": { "ref": "plain" } } ] })",
            {"field 'peer'", "'plain'", "SfAll"}},
        ProblemCase{
            "ReferenceToAnUnknownComponentType",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "go": { "ref": "ok", "component": "Nope" } } ] })",
            {"field 'go'", "Nope"}},
        ProblemCase{"DuplicateId", R"({ "id": "ok", "name": "Second" })", {"object 'ok'", "id"}},
        ProblemCase{"NameNotAString",
                    R"({ "id": "x", "name": 5, "components": [ { "type": "SfAll", "i": 5 } ] })",
                    {"object 'x'", "field 'name'"}},
        ProblemCase{
            "UnknownObjectKey", R"({ "id": "x", "name": "X", "colour": "red" })", {"object 'x'", "colour"}},
        ProblemCase{"DanglingParent",
                    R"({ "id": "x", "name": "X", "parent": "ghost" })",
                    {"object 'x'", "parent", "ghost"}},
        ProblemCase{"ParentCycle",
                    R"({ "id": "x", "name": "X", "parent": "y" }, { "id": "y", "name": "Y", "parent": "x" })",
                    {"parent"}},
        ProblemCase{"LayerOutOfRange", R"({ "id": "x", "name": "X", "layer": 40 })", {"object 'x'", "layer"}},
        ProblemCase{"BadTransform",
                    R"({ "id": "x", "name": "X", "transform": { "position": [1, 2] } })",
                    {"object 'x'", "transform.position"}},
        ProblemCase{"ComponentWithoutType",
                    R"({ "id": "x", "name": "X", "components": [ { "i": 1 } ] })",
                    {"object 'x'", "type"}},
        ProblemCase{
            "UnknownEnumName",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "mode": "Swim" } ] })",
            {"field 'mode'", "Swim"}},
        ProblemCase{
            "UnknownLayerName",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "mask": ["Default", "Nowhere"] } ] })",
            {"field 'mask'", "Nowhere"}},
        ProblemCase{
            "AssetPathLeavingContent",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "clip": { "asset": "../x.txt" } } ] })",
            {"object 'x'", "field 'clip'", "leaves content"}},
        ProblemCase{
            "AssetPathLeavingContentHalfway",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "clip": { "asset": "sounds/../../x.txt" } } ] })",
            {"field 'clip'", "leaves content"}},
        ProblemCase{
            "AbsoluteAssetPath",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "clip": { "asset": "/etc/hostname" } } ] })",
            {"field 'clip'", "absolute"}},
        ProblemCase{
            "MissingAsset",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "clip": { "asset": "sounds/none.txt" } } ] })",
            {"object 'x'", "component SfAll", "field 'clip'", "sounds/none.txt", "missing"}},
        ProblemCase{
            "BrokenAsset",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "clip": { "asset": "sounds/bad.txt" } } ] })",
            {"field 'clip'", "broken clip"}},
        ProblemCase{
            "AssetLoaderThrows",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "clip": { "asset": "sounds/throw.txt" } } ] })",
            {"field 'clip'", "unreadable clip data"}},
        ProblemCase{
            "AssetIntoAnObjectReference",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "go": { "asset": "sounds/click.txt" } } ] })",
            {"field 'go'", "asset"}},
        ProblemCase{
            "PrefabPathLeavingContent",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "prefab": { "prefab": "../p.json" } } ] })",
            {"object 'x'", "field 'prefab'", "leaves content"}},
        // Garbage that was once taken: numbers that wrap or overflow, enumeration numbers nobody
        // declared, a component name that is not a name.
        ProblemCase{"WholeNumberPastTheLargest",
                    R"({ "id": "y", "name": "Y", "components": [ { "type": "SfAll", "i": 2147483648 } ] })",
                    {"object 'y'", "field 'i'", "out of range"}},
        ProblemCase{"LayerThatWouldWrapToTen",
                    R"({ "id": "x", "name": "X", "layer": 4294967306 })",
                    {"object 'x'", "layer", "0..31"}},
        ProblemCase{
            "FloatOverflowingToInfinity",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "f": 1e300 } ] })",
            {"field 'f'", "out of range"}},
        ProblemCase{
            "VectorOverflowingToInfinity",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "v3": [1e39, 0, 0] } ] })",
            {"field 'v3'", "out of range"}},
        ProblemCase{"EnumNumberNotDeclared",
                    R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "mode": 2 } ] })",
                    {"field 'mode'", "unknown value 2", "Walk, Drive, Fly"}},
        ProblemCase{
            "EnumNumberThatWouldWrap",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "mode": 4294967303 } ] })",
            {"field 'mode'", "unknown value 4294967303"}},
        ProblemCase{
            "MaskLayerThatWouldWrap",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "mask": [4294967306] } ] })",
            {"field 'mask'", "unknown layer"}},
        ProblemCase{
            "MaskPastThirtyTwoBits",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "mask": 8589934592 } ] })",
            {"field 'mask'", "32 bits"}},
        ProblemCase{
            "ReferencedComponentNotAName",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "go": { "ref": "ok", "component": 5 } } ] })",
            {"field 'go'", "\"component\""}},
        ProblemCase{
            "MissingPrefab",
            R"({ "id": "x", "name": "X", "components": [ { "type": "SfAll", "i": 5, "prefab": { "prefab": "prefabs/none.json" } } ] })",
            {"field 'prefab'", "prefabs/none.json"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, AssetsCannotBeDestroyed) {
    ExpectErrors expected{"cannot be destroyed; assets live until shutdown"};
    ASSERT_TRUE(Load(R"({ "objects": [
      { "id": "a", "name": "A", "components": [ { "type": "SfAll", "clip": { "asset": "sounds/click.txt" } } ] } ] })"));
    // A second holder next to the component's own field, so the check after the destroy attempt
    // does not depend on object A.
    Ref<SfClip> clip = All("A")->clip;
    ASSERT_TRUE(clip);
    LogCapture log;
    Object::Destroy(clip.get());
    // A frame is run first, so that a destruction put off until the end of the frame would show up
    // as well.
    scope.Frames(1);
    EXPECT_TRUE(clip) << "other objects still use it";
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("click"));
}

// A path as a data file would write it, and the phrase expected in the refusal. The cases that
// resolve must all lead to sounds/click.txt, because the test compares with that one file.
struct ResolveCase {
    const char* name;
    const char* path;
    const char* why;  // null when the path resolves
};

class ResolveTest : public CoreTest, public ::testing::WithParamInterface<ResolveCase> {};

// Calls Assets::Resolve directly, without a scene, and checks that the limit holds for the place a
// path really leads to and not just for its spelling.
TEST_P(ResolveTest, KeepsDataPathsInsideTheContentDirectory) {
    ContentDir content;
    content.Write("sounds/click.txt", "x");
    std::filesystem::create_directories(content.root().parent_path() / "outside");
    // Makes out/secret.txt look like a path inside the content root while it leads to a sibling
    // directory. secret.txt is not created, so the refusal has to come from where the link points.
    // The call throws if the link already exists, so it needs a fresh content directory for each
    // case.
    std::filesystem::create_directory_symlink(content.root().parent_path() / "outside",
                                              content.root() / "out");
    std::filesystem::path file;
    std::string why;
    const bool ok = Assets::Resolve(GetParam().path, file, why);
    if (!GetParam().why) {
        ASSERT_TRUE(ok) << why;
        // Paths compare element by element as text, so "sounds/../sounds/./click.txt" passes only
        // if Resolve returns it with the dots already worked out.
        EXPECT_EQ(file, content.root() / "sounds/click.txt");
    } else {
        EXPECT_FALSE(ok);
        EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Assets, ResolveTest,
    ::testing::Values(ResolveCase{"Plain", "sounds/click.txt", nullptr},
                      ResolveCase{"StepsBackInside", "sounds/../sounds/./click.txt", nullptr},
                      ResolveCase{"Parent", "../x.json", "leaves content"},
                      ResolveCase{"ParentHalfway", "sounds/../../x.json", "leaves content"},
                      ResolveCase{"Absolute", "/etc/hostname", "absolute"}, ResolveCase{"Empty", "", "empty"},
                      ResolveCase{"SymlinkOut", "out/secret.txt", "leaves content"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, AnUnreadableSceneIsRefusedWithoutTouchingTheCurrentOne) {
    ExpectErrors expected{"not valid JSON", "expected {\"objects\": [...]} at the top"};
    // Lives in the current scene before the failed loads. Finding the same pointer after each of
    // them shows that the scene was neither unloaded nor rebuilt.
    GameObject* keep = GameObject::Create("Keep");
    // Two stages of refusal: the first text does not parse at all, while the second is valid JSON
    // without the "objects" array at the top.
    const std::pair<const char*, const char*> files[] = {{"broken", "{ not json"},
                                                         {"notobjects", R"({ "things": [] })"}};
    for (auto& [name, text] : files) {
        // Created anew in each round, so the count of one error belongs to this file alone.
        LogCapture log;
        EXPECT_FALSE(Load(text, name));
        EXPECT_EQ(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Has(std::string("scenes/") + name + ".json")) << log.lines()[0].text;
        EXPECT_EQ(GameObject::Find("Keep"), keep);
    }
}

// Copying, comparing and writing a JSON value recurse once per level of nesting, so every file
// the game reads refuses deep nesting at load, with one line naming the file.
TEST_F(SceneFileTest, DeeplyNestedFilesAreRefusedWithOneLineNamingTheFile) {
    ExpectErrors expected{"nested deeper than 64 levels"};
    // 100000 levels is far above the limit, deep enough that recursing once per level could
    // exhaust the stack instead of failing a check.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string scene = R"({ "objects": [ { "id": "a", "name": "A", "junk": )" + deep + " } ] }";
    struct FileCase {
        const char* file;
        // Wraps the four readers behind one signature. The lambdas capture scene and deep by
        // reference, so they may be called only while this test's locals exist.
        std::function<bool()> load;  // false when the file is refused
    };
    const FileCase cases[] = {
        {"scenes/deep.json", [&] { return Load(scene, "deep"); }},
        {"prefabs/deep.json",
         [&] {
             // A prefab file has the same layout as a scene file, so the same text serves for
             // both.
             content.Write("prefabs/deep.json", scene);
             return static_cast<bool>(PrefabFromPath("prefabs/deep.json"));
         }},
        {"project.json",
         [&] {
             // The "layers" part is valid, which leaves the nesting as the reason for the refusal;
             // the empty "scenes" list plays the same part in build.json.
             content.Write("project.json", R"({ "layers": { "10": "Player" }, "junk": )" + deep + " }");
             return Project::Load();
         }},
        {"build.json",
         [&] {
             content.Write("build.json", R"({ "scenes": [], "junk": )" + deep + " }");
             return SceneManager::Configure();
         }},
    };
    for (const FileCase& c : cases) {
        LogCapture log;
        EXPECT_FALSE(c.load()) << c.file;
        ASSERT_EQ(log.ErrorCount(), 1) << c.file;
        EXPECT_TRUE(log.Has(c.file)) << log.lines()[0].text;
        EXPECT_TRUE(log.Has("nested deeper than")) << log.lines()[0].text;
    }
}

// Needs no fixture, since ParseJson works on plain text. The cases sit directly on both sides of
// the limit, so a shift by one in the count shows up.
TEST(JsonFile, NestingIsCappedAndBracketsInStringsDoNotCount) {
    auto nested = [](int levels, const std::string& inner = "1") {
        return std::string(levels, '[') + inner + std::string(levels, ']');
    };
    // In the string case the brackets follow kMaxJsonDepth real levels, and an escaped quote
    // stands among them: a scan that ended the string there would count the last four. In the
    // object cases the outer two braces and one bracket make three levels, so kMaxJsonDepth - 3
    // more reach the limit exactly and kMaxJsonDepth - 2 go one past it.
    const std::pair<std::string, bool> cases[] = {
        {nested(kMaxJsonDepth), true},
        {nested(kMaxJsonDepth + 1), false},
        {nested(kMaxJsonDepth, R"("[[[[{{{{\"[[[[")"), true},
        {R"({"a": {"b": [)" + nested(kMaxJsonDepth - 3) + "]}}", true},
        {R"({"a": {"b": [)" + nested(kMaxJsonDepth - 2) + "]}}", false},
        {nested(1000000), false},
    };
    for (auto& [text, ok] : cases) {
        nlohmann::json j;
        std::string why;
        // The text is cut to 80 characters for the failure message, as the longest case has two
        // million brackets.
        EXPECT_EQ(ParseJson(text, j, why), ok) << text.substr(0, 80) << ": " << why;
        if (!ok) {
            EXPECT_NE(why.find("nested deeper"), std::string::npos) << why;
        }
    }
    nlohmann::json j;
    std::string why;
    // 1e400 is above the largest double, about 1.8e308. The JSON library signals this with an
    // exception of its own, and ParseJson has to turn it into false and a reason.
    EXPECT_FALSE(ParseJson(R"({"d": 1e400})", j, why)) << "a number past a double is refused, not thrown";
    EXPECT_NE(why.find("not valid JSON"), std::string::npos) << why;
}

// ---- prefabs ----------------------------------------------------------------------------

constexpr const char* kBagPrefab = R"({ "objects": [
  { "id": "bag", "name": "Bag", "transform": { "position": [0, 5, 0] },
    "components": [ { "type": "SfAll", "i": 3, "go": { "ref": "mesh" }, "tr": { "ref": "bag" },
                      "peer": { "ref": "mesh" }, "list": [ { "ref": "mesh" }, { "ref": "bag" } ],
                      "handler": { "playerPos": { "ref": "mesh" } } } ] },
  { "id": "mesh", "name": "Mesh", "parent": "bag", "transform": { "position": [0, 1, 0] },
    "components": [ { "type": "SfAll", "go": { "ref": "bag" } } ] } ] })";

TEST_F(SceneFileTest, PrefabCopiesResolveTheirReferencesToThemselves) {
    // Bag and Mesh refer to each other and Bag also to itself, through single fields, an array and
    // the nested record. One set of checks therefore covers each route by which a copy could still
    // point at another copy or at the template.
    content.Write("prefabs/bag.json", kBagPrefab);
    Prefab prefab = PrefabFromPath("prefabs/bag.json");
    ASSERT_TRUE(prefab);
    GameObject* holder = GameObject::Create("Holder");
    // Moved away from the origin so that a copy placed under it has a different world position
    // from one created without a parent.
    holder->transform().SetPosition({100, 0, 0});

    // The three ways to instantiate, in the order the checks after the loop rely on: with a pose,
    // under a parent, and with the pose from the file.
    GameObject* copies[] = {Object::Instantiate(prefab, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0)),
                            Object::Instantiate(prefab, &holder->transform()), Object::Instantiate(prefab)};
    for (GameObject* copy : copies) {
        ASSERT_NE(copy, nullptr);
        SfAll* a = copy->GetComponent<SfAll>();
        ASSERT_NE(a, nullptr);
        GameObject* mesh = &copy->transform().GetChild(0)->gameObject();
        EXPECT_TRUE(a->awoken) << "Awake ran before Instantiate returned";
        EXPECT_EQ(a->go.get(), mesh);
        EXPECT_EQ(a->tr.get(), &copy->transform());
        EXPECT_EQ(a->peer.get(), mesh->GetComponent<SfAll>());
        EXPECT_EQ(a->list[0].get(), mesh);
        EXPECT_EQ(a->list[1].get(), copy);
        EXPECT_EQ(a->handler.playerPos.get(), &mesh->transform());
        EXPECT_EQ(mesh->GetComponent<SfAll>()->go.get(), copy);
    }
    EXPECT_TRUE(copies[0]->transform().position() == Vector3(1, 2, 3));
    EXPECT_TRUE(copies[0]->transform().rotation() == Quaternion::Euler(0, 90, 0));
    // Mesh sits at local (0, 1, 0). A turn about Y leaves that offset alone, so it lands at (1, 2,
    // 3) + (0, 1, 0) = (1, 3, 3).
    EXPECT_TRUE(copies[0]->transform().GetChild(0)->position() == Vector3(1, 3, 3));
    EXPECT_EQ(copies[1]->transform().parent(), &holder->transform());
    EXPECT_TRUE(copies[1]->transform().position() == Vector3(100, 5, 0))
        << "the file's pose, under the parent";
    EXPECT_TRUE(copies[2]->transform().position() == Vector3(0, 5, 0));
    // One line per copy for Bag and one for Mesh. A fourth line would mean that the template had
    // been awoken too.
    EXPECT_EQ(CallLog::With("Awake Bag sees Mesh").size(), 3u);
    EXPECT_EQ(CallLog::With("Awake Mesh sees Bag").size(), 3u);
}

// A prefab file is built once into a template that Instantiate copies: its problems are reported
// once, and the template itself is never found, counted or awoken.
TEST_F(SceneFileTest, APrefabIsBuiltOnceAndItsTemplateIsNeverSeen) {
    content.Write("prefabs/odd.json", R"({ "objects": [
      { "id": "o", "name": "Odd", "components": [ { "type": "SfAll", "i": 4, "go": { "ref": "ghost" } } ] } ] })");
    ExpectErrors expected{"dangling reference to 'ghost'"};
    // Taken before the prefab is read, so a template that counted as an object would make the
    // later difference 3 instead of 2.
    const int before = Engine::Get().objectCount();
    Prefab p = PrefabFromPath("prefabs/odd.json");
    GameObject* a = Object::Instantiate(p);
    GameObject* b = Object::Instantiate(p);
    ASSERT_TRUE(a && b);
    // Still one after two calls to Instantiate, which shows that the copies do not repeat the
    // reading of the file.
    EXPECT_EQ(expected.Count("dangling reference to 'ghost'"), 1);
    EXPECT_EQ(b->GetComponent<SfAll>()->i, 4);
    EXPECT_TRUE(b->GetComponent<SfAll>()->awoken);
    EXPECT_EQ(Engine::Get().objectCount(), before + 2);
    EXPECT_EQ(Object::FindObjectsOfType<SfAll>().size(), 2u);
    Object::Destroy(a);
    Object::Destroy(b);
    // Destroy takes effect with the frame, so the searches below come after it. With both copies
    // gone, anything still found could only be the template.
    scope.Frames(1);
    EXPECT_EQ(GameObject::Find("Odd"), nullptr);
    EXPECT_TRUE(Object::FindObjectsOfType<SfAll>(true).empty());
}

TEST_F(SceneFileTest, PrefabRootIsReturnedWhateverTheFileOrder) {
    content.Write("prefabs/late_root.json", R"({ "objects": [
      { "id": "tip", "name": "Tip", "parent": "root", "components": [ { "type": "SfAll", "go": { "ref": "root" } } ] },
      { "id": "root", "name": "Root", "components": [ { "type": "SfAll" } ] } ] })");
    // The child comes before its root in this file. Instantiate must return the object without a
    // parent, not the first one listed, and apply the given pose to it.
    GameObject* copy = Object::Instantiate(PrefabFromPath("prefabs/late_root.json"), Vector3(0, 3, 0),
                                           Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Root");
    EXPECT_TRUE(copy->transform().position() == Vector3(0, 3, 0));
    // Root has an SfAll but no go, so it writes nothing and the single line comes from Tip, whose
    // reference to its parent was resolved by then.
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{"Awake Tip sees Root"}));
}

TEST_F(SceneFileTest, APrefabWithTwoRootsIsReportedAndBothComeAlive) {
    ExpectErrors expected{"has 2 roots"};
    content.Write("prefabs/two.json", R"({ "objects": [
      { "id": "a", "name": "First", "components": [ { "type": "SfAll" } ] },
      { "id": "b", "name": "Second", "components": [ { "type": "SfAll" } ] } ] })");
    // Started before the prefab is read, so it catches the report whether it comes from reading or
    // from instantiating.
    LogCapture log;
    GameObject* copy = Object::Instantiate(PrefabFromPath("prefabs/two.json"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "First");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("prefabs/two.json"));
    // The returned pointer leads only to First, so the second root has to be looked up in the
    // active scene.
    SfAll* second = All("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->awoken);
}

TEST_F(SceneFileTest, PrefabFieldInstantiatesFromTheSceneData) {
    content.Write("prefabs/bag.json", kBagPrefab);
    ASSERT_TRUE(Load(R"({ "objects": [
      { "id": "spawner", "name": "Spawner", "components": [ { "type": "SfAll", "prefab": { "prefab": "prefabs/bag.json" } } ] },
      { "id": "tpl", "name": "Template", "active": false, "components": [ { "type": "SfAll", "i": 8 } ] },
      { "id": "spawner2", "name": "Spawner2", "components": [ { "type": "SfAll", "prefab": { "ref": "tpl" } } ] } ] })"));
    // Goes through the field as the loader filled it, so the path in the scene data and the later
    // instantiation are tested together.
    GameObject* bag = Object::Instantiate(All("Spawner")->prefab);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->name, "Bag");
    EXPECT_EQ(bag->scene(), &Engine::Get().activeScene());
    // The field refers to a live object of the scene here, not to a file, and the copy takes over
    // both its i and its inactive state.
    GameObject* fromTemplate = Object::Instantiate(All("Spawner2")->prefab);
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_EQ(fromTemplate->GetComponent<SfAll>()->i, 8);
    EXPECT_FALSE(fromTemplate->activeSelf()) << "a copy of an inactive template is inactive";
}

TEST_F(SceneFileTest, PrefabsAreReadFromTheCurrentContentRoot) {
    content.Write(
        "prefabs/p.json",
        R"({ "objects": [ { "id": "p", "name": "P", "components": [ { "type": "SfAll", "i": 1 } ] } ] })");
    GameObject* first = Object::Instantiate(PrefabFromPath("prefabs/p.json"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<SfAll>()->i, 1);
    {
        // From here on "prefabs/p.json" means the file in this second directory. A cache keyed
        // only by the relative path would hand back the first prefab with i = 1.
        ContentDir other;
        other.Write(
            "prefabs/p.json",
            R"({ "objects": [ { "id": "p", "name": "P", "components": [ { "type": "SfAll", "i": 2 } ] } ] })");
        GameObject* second = Object::Instantiate(PrefabFromPath("prefabs/p.json"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetComponent<SfAll>()->i, 2) << "not a stale copy from another content directory";
    }
    // The inner directory had taken over as content root, so the fixture's own is set again once
    // that block has ended.
    Assets::SetContentRoot(content.root());
}

TEST_F(SceneFileTest, MissingPrefabFileIsAnErrorAndInstantiatesNothing) {
    ExpectErrors expected{"prefab 'prefabs/none.json': cannot be read",
                          "cannot instantiate an empty template"};
    LogCapture log;
    Prefab p = PrefabFromPath("prefabs/none.json");
    // A failed read gives an empty Prefab that can be tested like a pointer. Instantiating it
    // returns null and logs an error of its own, so more than one error may be counted.
    EXPECT_FALSE(p);
    EXPECT_EQ(Object::Instantiate(p), nullptr);
    EXPECT_GE(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("prefabs/none.json"));
}

// ---- cloning live objects ---------------------------------------------------------------

TEST_F(SceneFileTest, CloningPointsInternalReferencesToTheCopyAndKeepsExternalOnes) {
    // Hero, Hand and Off form the tree that is copied and External stays outside it. Off is a
    // grandchild and inactive, so following the references must reach more than direct children
    // and active objects.
    ASSERT_TRUE(Load(R"({ "objects": [
      { "id": "ext", "name": "External", "components": [ { "type": "SfAll" } ] },
      { "id": "hero", "name": "Hero", "transform": { "position": [1, 0, 0] },
        "components": [ { "type": "SfAll", "go": { "ref": "hand" }, "tr": { "ref": "ext" },
                          "peer": { "ref": "ext" }, "list": [ { "ref": "hero" }, { "ref": "ext" }, { "ref": "off" } ],
                          "handler": { "playerPos": { "ref": "hand" }, "spots": [ { "ref": "ext" } ] },
                          "clip": { "asset": "sounds/click.txt" } } ] },
      { "id": "hand", "name": "Hand", "parent": "hero", "transform": { "position": [0, 2, 0] },
        "components": [ { "type": "SfAll", "go": { "ref": "hero" }, "enabled": false } ] },
      { "id": "off", "name": "Off", "parent": "hand", "active": false } ] })"));
    GameObject* hero = Named("Hero");
    GameObject* ext = Named("External");
    SfAll* original = hero->GetComponent<SfAll>();
    original->i = 99;  // changed at run time: the copy takes the live value
    // Loading the scene has already written Awake lines for the source objects; without clearing
    // them the count further down would mix both groups.
    CallLog::Clear();

    GameObject* copy = Object::Instantiate(*hero);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, hero);
    SfAll* a = copy->GetComponent<SfAll>();
    GameObject* hand = &copy->transform().GetChild(0)->gameObject();
    GameObject* off = &hand->transform().GetChild(0)->gameObject();
    EXPECT_EQ(a->i, 99);
    EXPECT_TRUE(a->awoken);
    // The file's reference went to the source's Hand. In the copy it must be the new Hand, and the
    // check after it makes sure the two really are different objects.
    EXPECT_EQ(a->go.get(), hand);
    EXPECT_NE(hand, original->go.get());
    EXPECT_EQ(a->tr.get(), &ext->transform());
    EXPECT_EQ(a->peer.get(), ext->GetComponent<SfAll>());
    EXPECT_EQ(a->list[0].get(), copy);
    EXPECT_EQ(a->list[1].get(), ext);
    EXPECT_EQ(a->list[2].get(), off);
    EXPECT_EQ(a->handler.playerPos.get(), &hand->transform());
    EXPECT_EQ(a->handler.spots[0].get(), ext);
    // An asset is shared, not duplicated, so both components hold the same pointer.
    EXPECT_EQ(a->clip.get(), original->clip.get());
    EXPECT_EQ(hand->GetComponent<SfAll>()->go.get(), copy);
    EXPECT_FALSE(hand->GetComponent<SfAll>()->enabled());
    EXPECT_FALSE(off->activeSelf());
    EXPECT_TRUE(copy->transform().position() == hero->transform().position());
    EXPECT_TRUE(hand->transform().position() == Vector3(1, 2, 0));
    // The two lines come from the copies of Hero and Hand. Hand's component is disabled and is
    // awoken all the same, because Awake depends on the object being active and not on the
    // component being enabled.
    EXPECT_EQ(CallLog::With("Awake").size(), 2u);

    GameObject* placed = Object::Instantiate(*hero, Vector3(0, 0, 9), Quaternion::identity());
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->transform().position() == Vector3(0, 0, 9));
}

// A copy is made object by object, not through a file: a reference names the very component it
// held, also the second of two of one type, inside the copy or outside it.
TEST_F(SceneFileTest, CloningKeepsWhichOfTwoComponentsOfATypeAReferenceHolds) {
    GameObject* go = GameObject::Create("Src");
    GameObject* ext = GameObject::Create("Ext");
    auto* first = go->AddComponent<SfAll>();
    auto* second = go->AddComponent<SfAll>();
    ext->AddComponent<SfAll>();
    auto* extSecond = ext->AddComponent<SfAll>();
    second->i = 2;
    // Points to the second SfAll on the same object. Resolving by object and type alone would find
    // the first one, and the copy would then refer to itself.
    first->peer = second;
    // The same question for a reference that leaves the copied object: it must keep pointing to
    // Ext's second component, without any remapping.
    first->anyBehaviour = extSecond;
    GameObject* copy = Object::Instantiate(*go);
    ASSERT_NE(copy, nullptr);
    auto copies = copy->GetComponents<SfAll>();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->peer.get(), copies[1]);
    EXPECT_EQ(copies[1]->i, 2);
    EXPECT_EQ(copies[0]->anyBehaviour.get(), extSecond);
}

TEST_F(SceneFileTest, CloningCopiesEveryKindOfField) {
    // The fixture's destructor takes this name back after the test.
    Layers::SetName(12, "Cars");
    GameObject* go = GameObject::Create("Src");
    GameObject* other = GameObject::Create("Other");
    auto* a = go->AddComponent<SfAll>();
    // The values from here on differ from the defaults, so a field that cloning skips is noticed
    // in the checks below.
    a->b = true;
    a->i = -7;
    a->f = 0.25f;
    a->d = 1e-9;
    a->s = "quote \" and unicode \u00e9";
    a->v2 = {1, -2};
    a->v3 = {3, 4, 5};
    a->v4 = {6, 7, 8, 9};
    a->q = Quaternion::Euler(10, 20, 30);
    a->c = Color(0.1f, 0.2f, 0.3f, 0.4f);
    a->r = Rect(1, 2, 3, 4);
    // The shift binds tighter than the bitwise or, so this is bit 12 plus bit 0, or 4097.
    a->mask = LayerMask(1 << 12 | 1);
    a->mode = SfMode::Fly;
    a->ints = {9, 8};
    a->handler.player_y = 3.5f;
    a->handler.playerPos = &other->transform();
    a->handlers.resize(2);
    // One reference to the object being copied and one to an object outside, side by side in an
    // array inside an array of records: after cloning the first must follow the copy and the
    // second stay as it was.
    a->handlers[1].spots = {go, other};
    a->anyBehaviour = a;
    // The enabled state is not among SfAll's own members, so it is set and checked separately from
    // them.
    a->SetEnabled(false);

    GameObject* copy = Object::Instantiate(*go);
    ASSERT_NE(copy, nullptr);
    SfAll* c = copy->GetComponent<SfAll>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(c->b);
    EXPECT_EQ(c->i, -7);
    EXPECT_FLOAT_EQ(c->f, 0.25f);
    EXPECT_DOUBLE_EQ(c->d, 1e-9);
    EXPECT_EQ(c->s, a->s);
    EXPECT_TRUE(c->v2 == a->v2);
    EXPECT_TRUE(c->v3 == a->v3);
    EXPECT_TRUE(c->v4 == a->v4);
    EXPECT_TRUE(c->q == a->q);
    EXPECT_TRUE(c->c == a->c);
    EXPECT_TRUE(c->r == a->r);
    EXPECT_EQ(c->mask.value, a->mask.value);
    EXPECT_EQ(c->mode, SfMode::Fly);
    EXPECT_EQ(c->ints, a->ints);
    // The comparisons of the record and the arrays look inside them, as a copy with the right
    // number of elements could still hold default values.
    EXPECT_FLOAT_EQ(c->handler.player_y, 3.5f);
    EXPECT_EQ(c->handler.playerPos.get(), &other->transform());
    ASSERT_EQ(c->handlers.size(), 2u);
    EXPECT_EQ(c->handlers[1].spots[0].get(), copy);
    EXPECT_EQ(c->handlers[1].spots[1].get(), other);
    EXPECT_EQ(c->anyBehaviour.get(), c) << "a reference to itself points to the copy";
}

}  // namespace
