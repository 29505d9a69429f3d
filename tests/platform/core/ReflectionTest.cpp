// The reflection registry: types by name, methods by name, fields by path, enums, layers, and the
// small services next to it (random source, project settings, shared state record).
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/core/Layers.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/core/StateRecord.h"
#include "platform/core/Time.h"
#include "support/ExpectErrors.h"

// Declares a small family of behaviours, registers them, and checks what the registry reports
// about them. A class lists its members in VisitFields and VisitMethods, a derived class adds to
// its base, and the tests reach those members through text: a type name, a message name or a
// dotted path. Method bodies write to the shared CallLog, so a call made by name is proved by the
// line it leaves. Tests that provoke errors declare the text with ExpectErrors and count the
// reports with LogCapture.
enum class RfWay { Center = 0, Right = 10, Left = -10 };
GP_ENUM(RfWay, Center, Right, Left)

struct RfPanels {
    Ref<GameObject> gameOver;
    std::vector<int> scores;
    // RfPanels is a plain struct, not an Object, so VisitFields is not an override here. The names
    // given to the visitor become path steps below the owner's own name, as in panels.scores.2.
    void VisitFields(FieldVisitor& f) {
        f("gameOver", gameOver);
        f("scores", scores);
    }
};

class RfBase : public Behaviour {
    GP_OBJECT(RfBase, Behaviour)
public:
    float distance = 4.5f;
    void VisitFields(FieldVisitor& f) override { f("distance", distance); }
    void Reset() { CallLog::Add("Base.Reset"); }
    static void VisitMethods(MethodTable<RfBase>& m) { m("Reset", &RfBase::Reset); }
};

class RfCamera : public RfBase {
    GP_OBJECT(RfCamera, RfBase)
public:
    RfWay way = RfWay::Center;
    RfPanels panels;
    Ref<Transform> target;
    void VisitFields(FieldVisitor& f) override {
        // The base goes first, which puts distance at the head of FieldNames. Without this call
        // the camera would show only its own three fields.
        Super::VisitFields(f);
        f("way", way);
        f("panels", panels);
        f("target", target);
    }
    void Shake() { CallLog::Add("Shake"); }
    void Zoom(float z) { CallLog::Add("Zoom " + std::to_string(z)); }
    void Aim(bool on) { CallLog::Add(on ? "Aim on" : "Aim off"); }
    void Pick(int n) { CallLog::Add("Pick " + std::to_string(n)); }
    void Say(const std::string& s) { CallLog::Add("Say " + s); }
    void Steer(RfWay w) { CallLog::Add("Steer " + std::to_string(static_cast<int>(w))); }
    // The wait splits the log in two: the first line shows that the routine was started, the
    // second that something went on to resume it.
    Routine Sweep() {
        CallLog::Add("Sweep begin");
        co_await NextFrame{};
        CallLog::Add("Sweep end");
    }
    static void VisitMethods(MethodTable<RfCamera>& m) {
        m("Shake", &RfCamera::Shake);
        m("Zoom", &RfCamera::Zoom);
        m("Aim", &RfCamera::Aim);
        m("Pick", &RfCamera::Pick);
        m("Say", &RfCamera::Say);
        m("Steer", &RfCamera::Steer);
        m("Sweep", &RfCamera::Sweep);
    }
};
GP_REGISTER(RfBase)
GP_REGISTER(RfCamera)

class RfAbstract : public Behaviour {
    GP_OBJECT(RfAbstract, Behaviour)
public:
    virtual void Must() = 0;
};
GP_REGISTER(RfAbstract)

// Registered, but with no per-frame hook of its own.
class RfQuiet : public Behaviour {
    GP_OBJECT(RfQuiet, Behaviour)
};
GP_REGISTER(RfQuiet)

class RfUpdater : public Behaviour {
    GP_OBJECT(RfUpdater, Behaviour)
public:
    void Update() override {}
};
GP_REGISTER(RfUpdater)

// Forgot its own GP_OBJECT: it still reaches the hooks it overrides.
class RfUnregistered : public RfQuiet {
public:
    void Update() override { CallLog::Add("Unregistered.Update"); }
};

namespace {

using ReflectionTest = CoreTest;

TEST_F(ReflectionTest, TypesAreFoundByNameWithTheirBasesAndFactories) {
    const TypeInfo* cam = TypeRegistry::Find("RfCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam, &RfCamera::StaticType());
    EXPECT_TRUE(cam->IsA(RfBase::StaticType()));
    EXPECT_TRUE(cam->IsA(Behaviour::StaticType()));
    EXPECT_TRUE(cam->IsA(Component::StaticType()));
    EXPECT_FALSE(RfBase::StaticType().IsA(*cam));
    EXPECT_TRUE(cam->isComponent);
    ASSERT_TRUE(cam->factory);
    auto made = cam->factory();
    EXPECT_NE(dynamic_cast<RfCamera*>(made.get()), nullptr);
    EXPECT_FALSE(TypeRegistry::Find("RfAbstract")->factory) << "abstract classes cannot be made";
    EXPECT_EQ(TypeRegistry::Find("NoSuch"), nullptr);
    EXPECT_TRUE(TypeRegistry::Find("GameObject")->isGameObject);
    EXPECT_TRUE(TypeRegistry::Find("Asset")->isAsset);
    EXPECT_FALSE(TypeRegistry::Find("Transform")->isAsset);
}

TEST_F(ReflectionTest, AddComponentByNameMakesTheRegisteredTypeOrReportsIt) {
    // Each of the three refused additions below must report an error as well as return null, which
    // gives the count of 3 at the end.
    ExpectErrors expected{"can be added to 'Cam'"};
    LogCapture log;
    GameObject* go = GameObject::Create("Cam");
    Component* c = go->AddComponent("RfCamera");
    EXPECT_NE(dynamic_cast<RfCamera*>(c), nullptr);
    EXPECT_EQ(go->GetComponent("RfBase"), c) << "by name, base types match too";
    EXPECT_EQ(go->AddComponent("NoSuch"), nullptr);
    EXPECT_EQ(go->AddComponent("RfAbstract"), nullptr);
    EXPECT_EQ(go->AddComponent("Transform"), nullptr) << "an object has exactly one transform";
    EXPECT_EQ(go->GetComponents<Transform>().size(), 1u);
    EXPECT_EQ(log.ErrorCount(), 3);
}

struct CallCase {
    friend void PrintTo(const CallCase& c, std::ostream* os) { *os << c.method; }
    const char* method;
    MethodArg arg;
    std::string logged;
};

class SendMessageTest : public CoreTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(SendMessageTest, CallsTheMethodWithTheConvertedArgument) {
    auto* cam = GameObject::Create("Cam")->AddComponent<RfCamera>();
    EXPECT_TRUE(cam->SendMessage(GetParam().method, GetParam().arg));
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{GetParam().logged}));
}

// The argument's type need not match the parameter's. Integer 2 reaches Zoom as a float and prints
// as 2.000000, since std::to_string writes six decimals; 0 turns into false for Aim, 5 into the
// text 5 for Say, and -10 into RfWay::Left for Steer. The empty argument goes with methods that
// take none. The index in the test name is needed because GoogleTest wants unique names and Zoom,
// Aim and Say occur twice, giving Zoom1 and Zoom2.
INSTANTIATE_TEST_SUITE_P(
    Reflection, SendMessageTest,
    ::testing::Values(CallCase{"Shake", {}, "Shake"}, CallCase{"Zoom", 1.5f, "Zoom 1.500000"},
                      CallCase{"Zoom", 2, "Zoom 2.000000"}, CallCase{"Aim", true, "Aim on"},
                      CallCase{"Aim", 0, "Aim off"}, CallCase{"Pick", 7, "Pick 7"},
                      CallCase{"Say", std::string("hi there"), "Say hi there"}, CallCase{"Say", 5, "Say 5"},
                      CallCase{"Steer", -10, "Steer -10"}, CallCase{"Reset", {}, "Base.Reset"}),
    [](const auto& info) { return info.param.method + std::to_string(info.index); });

TEST_F(ReflectionTest, MethodTableListsArityAndParameterKind) {
    const TypeInfo& t = RfCamera::StaticType();
    const MethodInfo* zoom = t.FindMethod("Zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->arity, 1);
    EXPECT_EQ(zoom->paramKind, FieldKind::Float);
    EXPECT_EQ(t.FindMethod("Say")->paramKind, FieldKind::String);
    EXPECT_EQ(t.FindMethod("Aim")->paramKind, FieldKind::Bool);
    EXPECT_EQ(t.FindMethod("Shake")->arity, 0);
    EXPECT_NE(t.FindMethod("Reset"), nullptr) << "base-class methods are found";
    EXPECT_EQ(RfBase::StaticType().FindMethod("Shake"), nullptr);
}

TEST_F(ReflectionTest, SendMessageStartsRoutineMethodsAndReportsUnknownOnes) {
    ExpectErrors expected{"has no method 'Sweeep'"};
    LogCapture log;
    auto* cam = GameObject::Create("Cam")->AddComponent<RfCamera>();
    EXPECT_TRUE(cam->SendMessage("Sweep"));
    scope.Frames(1);
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{"Sweep begin", "Sweep end"}));
    EXPECT_FALSE(cam->SendMessage("Sweeep"));
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("Sweeep"));
    EXPECT_TRUE(log.Has("RfCamera"));
}

TEST_F(ReflectionTest, FieldsAreFoundByDottedPathAndWrittenFromJson) {
    GameObject* over = GameObject::Create("GameOver");
    auto* cam = GameObject::Create("Cam")->AddComponent<RfCamera>();
    cam->panels.scores = {5, 6, 7};
    FieldAccess f;
    ASSERT_TRUE(FindField(*cam, "distance", f));
    EXPECT_EQ(f.kind, FieldKind::Float);
    EXPECT_EQ(FieldToJson(f, {}), 4.5);

    std::string why;
    RefResolver refs;
    // References in JSON are ids that the caller resolves. This resolver knows one id, go, and
    // answers null for the rest.
    refs.findObject = [&](const std::string& id) { return id == "go" ? over : nullptr; };
    ASSERT_TRUE(FindField(*cam, "panels.gameOver", f));
    ASSERT_TRUE(FieldFromJson(f, {{"ref", "go"}}, refs, why)) << why;
    EXPECT_EQ(cam->panels.gameOver.get(), over);
    EXPECT_EQ(FieldToJson(f, {}), (nlohmann::json{{"name", "GameOver"}, {"active", true}}));

    // Vector elements are path steps too: index 2 names the 7 in {5, 6, 7}, and writing 70 changes
    // the vector itself.
    ASSERT_TRUE(FindField(*cam, "panels.scores.2", f));
    ASSERT_TRUE(FieldFromJson(f, 70, refs, why));
    EXPECT_EQ(cam->panels.scores[2], 70);
    // Three ways to miss: an index equal to the size, a name the struct does not list, and a step
    // below a plain float.
    EXPECT_FALSE(FindField(*cam, "panels.scores.3", f));
    EXPECT_FALSE(FindField(*cam, "panels.nothing", f));
    EXPECT_FALSE(FindField(*cam, "distance.x", f));

    ASSERT_TRUE(FindField(*cam, "way", f));
    EXPECT_EQ(FieldToJson(f, {}), "Center");
    ASSERT_TRUE(FieldFromJson(f, "Left", refs, why));
    EXPECT_EQ(cam->way, RfWay::Left);
    EXPECT_FALSE(FieldFromJson(f, "Up", refs, why));
    EXPECT_NE(why.find("Up"), std::string::npos);
    EXPECT_EQ(cam->way, RfWay::Left) << "a rejected value leaves the field alone";

    ASSERT_TRUE(FindField(*cam, "target", f));
    EXPECT_TRUE(FieldToJson(f, {}).is_null());
    EXPECT_FALSE(FieldFromJson(f, "Cam", refs, why));

    // Base fields come first and nested ones are not spelled out: panels is one entry, without
    // gameOver or scores.
    EXPECT_EQ(FieldNames(*cam), (std::vector<std::string>{"distance", "way", "panels", "target"}));
    Object::Destroy(over);
    // Destruction is carried out with the frame, so one has to pass before the reference counts as
    // dead.
    scope.Frames(1);
    // f still points at target from above, so the path is looked up again.
    ASSERT_TRUE(FindField(*cam, "panels.gameOver", f));
    EXPECT_TRUE(FieldToJson(f, {}).is_null()) << "a dead reference prints as null";
}

TEST_F(ReflectionTest, EnumTablesMapNamesAndValues) {
    const EnumTable& t = EnumTableOf<RfWay>();
    ASSERT_EQ(t.entries.size(), 3u);
    int v = 0;
    EXPECT_TRUE(t.ValueOf("Left", v));
    EXPECT_EQ(v, -10);
    EXPECT_STREQ(t.NameOf(10), "Right");
    EXPECT_EQ(t.NameOf(3), nullptr);
    EXPECT_FALSE(t.ValueOf("left", v));
}

TEST_F(ReflectionTest, BehavioursOnlyReachTheHooksTheyHave) {
    GameObject* go = GameObject::Create("G");
    EXPECT_EQ(go->AddComponent<RfQuiet>()->hooks(), 0u);
    EXPECT_EQ(GameObject::Create("R")->AddComponent<RfUpdater>()->hooks(), uint32_t{HookUpdate});
    // Tested as a bit rather than for equality: RfUnregistered has no type entry of its own, and
    // what matters is that Update is among the hooks it reaches.
    EXPECT_NE(go->AddComponent<RfUnregistered>()->hooks() & HookUpdate, 0u);
    scope.Frames(2);
    EXPECT_EQ(CallLog::With("Unregistered.Update").size(), 2u);
}

TEST_F(ReflectionTest, LayersComeFromProjectJson) {
    ExpectErrors expected{"collisionMatrix.ignore", "layers.40"};
    ContentDir content;
    // Three entries are bad: layer 40, a group with one layer where a pair is needed, and a number
    // too big for 32 bits. 4294967306 is 2^32 + 10 and would turn into 10 if it were narrowed
    // before the range check, switching off collisions between 10 and 0.
    content.Write("project.json", R"({ "layers": { "10": "PlayerParts", "16": "Vehicles", "40": "Bad" },
                                       "collisionMatrix": { "ignore": [[10, 16], [3], [4294967306, 0]] } })");
    LogCapture log;
    // False does not mean nothing was loaded: the good entries take effect, as the names and the
    // 10/16 pair show below.
    EXPECT_FALSE(Project::Load()) << "three bad entries";
    EXPECT_EQ(log.ErrorCount(), 3);
    EXPECT_TRUE(Layers::Collide(10, 0)) << "4294967306 is not layer 10";
    EXPECT_EQ(LayerMask::NameToLayer("PlayerParts"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(16), "Vehicles");
    EXPECT_EQ(LayerMask::GetMask({"PlayerParts", "Vehicles"}).value, (1 << 10) | (1 << 16));
    // The pair is written once, as [10, 16], and has to hold in both directions.
    EXPECT_FALSE(Layers::Collide(10, 16));
    EXPECT_FALSE(Layers::Collide(16, 10));
    EXPECT_TRUE(Layers::Collide(10, 10));
    EXPECT_EQ(Layers::CollisionMask(10) & (1u << 16), 0u);
    Layers::ResetToDefaults();
    EXPECT_EQ(LayerMask::NameToLayer("PlayerParts"), -1);
    EXPECT_TRUE(Layers::Collide(10, 16));
}

TEST_F(ReflectionTest, MissingProjectJsonGivesDefaultLayersAndOneError) {
    ExpectErrors expected{"content/project.json is missing"};
    ContentDir content;
    LogCapture log;
    EXPECT_FALSE(Project::Load());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
}

TEST_F(ReflectionTest, StateRecordFieldsAreFoundByPath) {
    // Static, so that the captureless lambda below can name them and they outlive the test body.
    static int Mode = 2;
    static RfPanels panels;
    StateRecord::Register("TestState", [](FieldVisitor& f) {
        f("Mode", Mode);
        f("panels", panels);
    });
    FieldAccess f;
    ASSERT_TRUE(StateRecord::FindField("Mode", f));
    EXPECT_EQ(FieldToJson(f, {}), 2);
    // Filled after Register: the lookup has to see the live vector, not a copy taken at
    // registration.
    panels.scores = {1, 2};
    ASSERT_TRUE(StateRecord::FindField("panels.scores.1", f));
    EXPECT_EQ(*static_cast<int*>(f.ptr), 2);
    EXPECT_FALSE(StateRecord::FindField("panels.scores.x", f));
    EXPECT_FALSE(StateRecord::FindField("nothing", f));
    StateRecord::Register("", nullptr);
}

// ---- the random source --------------------------------------------------------------------

TEST_F(ReflectionTest, RandomIsRepeatableFromItsSeed) {
    // Fifty rounds of three kinds of draw give 150 values. Mixing integers, floats and vectors
    // means that a kind which ignored the seed would break the equality below.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-1.0f, 1.0f));
            out.push_back(Random::insideUnitSphere().x);
        }
        return out;
    };
    Random::InitState(42);
    auto a = draw();
    Random::InitState(42);
    // Exact float equality is intended: the same seed must replay the same sequence value for
    // value.
    EXPECT_EQ(draw(), a);
    Random::InitState(43);
    EXPECT_NE(draw(), a);
}

TEST_F(ReflectionTest, RandomRangesStayInsideTheirBounds) {
    Random::InitState(3);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        // The integer range excludes its upper bound, so -2 to 3 yields five values, and n + 2
        // maps them to slots 0 to 4. The float range may return its upper bound, hence ASSERT_LE
        // further down.
        int n = Random::Range(-2, 3);
        ASSERT_GE(n, -2);
        ASSERT_LT(n, 3);
        ++seen[n + 2];
        float f = Random::Range(2.0f, 2.5f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 2.5f);
        ASSERT_LE(Random::insideUnitSphere().magnitude(), 1.0001f);
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-4f);
        ASSERT_LE(Random::insideUnitCircle().magnitude(), 1.0001f);
        Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-4f);
    }
    // 5000 draws over five values average 1000 each, so 800 leaves room for chance; the fixed seed
    // makes the counts the same on each run.
    for (int count : seen) EXPECT_GT(count, 800) << "every whole number in the range comes up";
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(7.0f, 7.0f), 7.0f);
}

}  // namespace
