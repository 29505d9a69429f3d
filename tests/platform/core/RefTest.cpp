// References that outlive their targets, deferred destruction, and finding objects.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "support/ExpectErrors.h"

// Checks what a Ref reports while its target is alive, waiting to be destroyed and gone. The small
// behaviours here either destroy objects from inside a frame hook or record what a Ref says there,
// and tests run frames to let the requests take effect. Destroy marks a target and the end of the
// frame removes it, so a Ref reads true until then and empty afterwards. The later tests cover
// reading through an empty Ref, conversion between types, and the finders' treatment of inactive
// objects.
class RefBase : public Behaviour {
    GP_OBJECT(RefBase, Behaviour)
};
// Names RefBase as its reflected base, which lets searches for RefBase find it too.
class RefDerived : public RefBase {
    GP_OBJECT(RefDerived, RefBase)
};
GP_REGISTER(RefBase)
GP_REGISTER(RefDerived)

// Looks at a Ref in its LateUpdate, after another behaviour destroyed the target in Update.
class RefWatcher : public Behaviour {
    GP_OBJECT(RefWatcher, Behaviour)
public:
    Ref<GameObject> target;
    bool destroyInUpdate = false;
    std::vector<std::string> seen;
    void Update() override {
        // Testing the target first keeps later frames, when the Ref has become empty, from asking
        // for destruction again.
        if (destroyInUpdate && target) Object::Destroy(target.get());
    }
    // Comes after every Update of the frame, so it sees the state between the request and the
    // actual destruction.
    void LateUpdate() override { seen.push_back(target ? "there" : "gone"); }
};
GP_REGISTER(RefWatcher)

// Destroys another object from its OnDestroy.
class RefChain : public Behaviour {
    GP_OBJECT(RefChain, Behaviour)
public:
    // Empty at the end of a chain, which stops it there.
    Ref<GameObject> next;
    void OnDestroy() override {
        CallLog::Add("OnDestroy " + gameObject().name);
        // Runs while the engine is already flushing destroyed objects, so the request is added to
        // work in progress.
        if (next) Object::Destroy(next.get());
    }
};
GP_REGISTER(RefChain)

namespace {

using RefTest = CoreTest;

TEST_F(RefTest, ReadsTrueUntilTheEndOfTheFrameOfDestroyAndFalseAfter) {
    GameObject* victim = GameObject::Create("Victim");
    auto* w = GameObject::Create("W")->AddComponent<RefWatcher>();
    w->target = victim;
    w->destroyInUpdate = true;
    Ref<Transform> t = &victim->transform();
    // Destruction is requested in Update, LateUpdate still sees the target, and the object is gone
    // by the time this returns.
    scope.Frames(1);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"there"})) << "still there later in the frame of Destroy";
    EXPECT_FALSE(w->target);
    EXPECT_FALSE(t) << "components go with their object";
    // A dead Ref gives null and not the old address, so a plain null check on get() works.
    EXPECT_EQ(w->target.get(), nullptr);
    EXPECT_TRUE(w->target == nullptr);
    scope.Frames(1);
    EXPECT_EQ(w->seen, (std::vector<std::string>{"there", "gone"}));
}

TEST_F(RefTest, DestroyWithADelayWaitsThatMuchGameTime) {
    Ref<GameObject> r = GameObject::Create("Timed");
    Object::Destroy(r.get(), 0.5f);
    // Stops short of the 0.5 s delay.
    scope.Seconds(0.45f);
    EXPECT_TRUE(r);
    Time::timeScale = 0;
    scope.Frames(60);
    EXPECT_TRUE(r) << "held while time stands still";
    Time::timeScale = 1;
    // Makes 0.55 s of game time in all, past the delay; the 60 frames at time scale zero added
    // nothing.
    scope.Seconds(0.1f);
    EXPECT_FALSE(r);
}

TEST_F(RefTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("Host");
    Ref<RefBase> c = go->AddComponent<RefBase>();
    Object::Destroy(c.get());
    scope.Frames(1);
    EXPECT_FALSE(c);
    // Builds a new Ref from the raw pointer to ask whether the object is still alive.
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_EQ(go->GetComponent<RefBase>(), nullptr);
    EXPECT_EQ(go->components().size(), 1u) << "only the transform is left";
}

TEST_F(RefTest, DestroyingAParentEndsRefsIntoItsSubtree) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    GameObject* grandchild = GameObject::Create("Grandchild");
    child->transform().SetParent(&root->transform());
    grandchild->transform().SetParent(&child->transform());
    Ref<GameObject> rc = child, rg = grandchild;
    Ref<RefBase> comp = grandchild->AddComponent<RefBase>();
    // Taken once all three objects exist, so the difference below is due to the destruction alone.
    const int before = scope.engine().objectCount();
    Object::Destroy(root);
    scope.Frames(1);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rg);
    EXPECT_FALSE(comp);
    // Root, child and grandchild. The component died as well but is not part of this count.
    EXPECT_EQ(scope.engine().objectCount(), before - 3);
}

TEST_F(RefTest, DestroysRequestedFromOnDestroyRunInTheSameFlush) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    a->AddComponent<RefChain>()->next = b;
    b->AddComponent<RefChain>()->next = c;
    Ref<GameObject> rc = c;
    Object::Destroy(a);
    // One frame is enough for the whole chain: the flush goes on until no request is left,
    // including those made by the hooks it calls.
    scope.Frames(1);
    EXPECT_FALSE(rc);
    // C has no RefChain and logs nothing; its end is seen through rc instead.
    EXPECT_EQ(CallLog::lines(), (std::vector<std::string>{"OnDestroy A", "OnDestroy B"}));
}

TEST_F(RefTest, DestroyingTwiceIsHarmless) {
    GameObject* go = GameObject::Create("Twice");
    go->AddComponent<RefChain>();
    Object::Destroy(go);
    // By the time this second request falls due, the first has long removed the object. It must be
    // dropped without touching the old pointer or calling OnDestroy again.
    Object::Destroy(go, 0.2f);
    scope.Seconds(0.5f);
    EXPECT_EQ(CallLog::lines().size(), 1u);
}

TEST_F(RefTest, ATransformCannotBeDestroyedOnItsOwn) {
    ExpectErrors expected{"cannot be destroyed on its own"};
    LogCapture log;
    GameObject* go = GameObject::Create("Keep");
    // Refused with a logged error, because every object keeps its transform for as long as it
    // lives.
    Object::Destroy(&go->transform());
    scope.Frames(1);
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_TRUE(Ref<Transform>(&go->transform()));
    EXPECT_EQ(log.ErrorCount(), 1);
}

struct MissingCase {
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Called inside the test, where the engine is running and objects can be created.
    std::function<void()> deref;
    const char* typeName;
};

class MissingReferenceTest : public RefTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingReferenceTest, DerefThrowsNamingTheType) {
    try {
        GetParam().deref();
        // Reached just when the call above returned normally, which would mean that an empty Ref
        // was read without complaint.
        ADD_FAILURE() << "no exception";
    } catch (const MissingReferenceError& e) {
        // The name is looked for in quotes. It has to come from the Ref's declared type, as an
        // empty Ref has no object to ask.
        EXPECT_NE(std::string(e.what()).find(std::string("'") + GetParam().typeName + "'"), std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Ref, MissingReferenceTest,
                         ::testing::Values(MissingCase{"NeverAssigned",
                                                       [] {
                                                           Ref<Transform> r;
                                                           r->SetLocalPosition({});
                                                       },
                                                       "Transform"},
                                           MissingCase{"AssignedNull",
                                                       [] {
                                                           Ref<GameObject> r = nullptr;
                                                           (*r).SetActive(false);
                                                       },
                                                       "GameObject"},
                                           MissingCase{"DestroyedObject",
                                                       [] {
                                                           Ref<GameObject> r = GameObject::Create("Gone");
                                                           Object::Destroy(r.get());
                                                           // The lambda has no access to the fixture's scope,
                                                           // so it runs the frame on the engine directly. Until
                                                           // that frame ends the Ref would still be valid.
                                                           Engine::Get().Frame(0.01f);
                                                           r->SetActive(false);
                                                       },
                                                       "GameObject"},
                                           MissingCase{
                                               "DestroyedComponent",
                                               [] {
                                                   Ref<RefDerived> r =
                                                       GameObject::Create("Gone")->AddComponent<RefDerived>();
                                                   // Destroys the owning object, so the component's Ref
                                                   // must end without a request of its own.
                                                   Object::Destroy(&r->gameObject());
                                                   Engine::Get().Frame(0.01f);
                                                   r->SetEnabled(false);
                                               },
                                               "RefDerived"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, ConvertsBetweenBaseAndDerivedTypes) {
    GameObject* go = GameObject::Create("G");
    Ref<RefDerived> d = go->AddComponent<RefDerived>();
    // Going to a base type needs no call, while going down takes As, which checks the real type of
    // the target and yields an empty Ref if it does not fit.
    Ref<RefBase> b = d;
    Ref<Behaviour> beh = b;
    EXPECT_EQ(b.get(), d.get());
    EXPECT_EQ(beh.As<RefDerived>().get(), d.get());
    Ref<RefBase> plain = go->AddComponent<RefBase>();
    EXPECT_FALSE(plain.As<RefDerived>()) << "a base that is not a derived converts to empty";
    Object::Destroy(go);
    scope.Frames(1);
    EXPECT_FALSE(beh);
    // Converting a dead Ref gives another empty one and does not throw.
    EXPECT_FALSE(beh.As<RefDerived>());
    EXPECT_TRUE(d == b) << "two dead refs compare equal (both null)";
}

TEST_F(RefTest, FindersSkipInactiveObjectsUnlessAsked) {
    GameObject* on = GameObject::Create("On");
    GameObject* off = GameObject::Create("Off");
    GameObject* under = GameObject::Create("Under");
    on->tag = "Enemy";
    off->tag = "Enemy";
    under->tag = "Enemy";
    // Under keeps its own active flag but becomes inactive through its parent, so finders must
    // look at the whole chain above an object.
    under->transform().SetParent(&off->transform());
    auto* onC = on->AddComponent<RefDerived>();
    auto* offC = off->AddComponent<RefDerived>();
    auto* underC = under->AddComponent<RefBase>();
    // Done after tags and components are in place, so the two hidden objects differ from On in
    // nothing but being active.
    off->SetActive(false);

    EXPECT_EQ(GameObject::Find("On"), on);
    EXPECT_EQ(GameObject::Find("Off"), nullptr);
    EXPECT_EQ(GameObject::Find("Under"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{on}));
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), on);
    EXPECT_EQ(Object::FindObjectOfType<RefDerived>(), onC);
    EXPECT_EQ(Object::FindObjectsOfType<RefBase>(), (std::vector<RefBase*>{onC}));
    // Passing true includes inactive objects. The search for the base type also returns derived
    // components, in the order they were made.
    EXPECT_EQ(Object::FindObjectsOfType<RefBase>(true), (std::vector<RefBase*>{onC, offC, underC}));
    EXPECT_EQ(on->GetComponentInChildren<RefBase>(), onC);
    EXPECT_EQ(off->GetComponentInChildren<RefBase>(), nullptr);
    // The search begins at the object itself, so its own component comes before those of its
    // children.
    EXPECT_EQ(off->GetComponentInChildren<RefBase>(true), offC);
    EXPECT_EQ(off->GetComponentsInChildren<RefBase>(true), (std::vector<RefBase*>{offC, underC}));
    // Under carries just a RefBase, so the search climbs to its parent and finds the component
    // there although that object is inactive.
    EXPECT_EQ(under->GetComponentInParent<RefDerived>(), offC);
}

}  // namespace
