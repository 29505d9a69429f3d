// Transform hierarchy math and structure.
#include <gtest/gtest.h>

#include <random>

#include "CoreTestSupport.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "support/ExpectErrors.h"

namespace {

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    if ((a - b).magnitude() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult Same(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. For unit
    // quaternions the dot is the cosine of half the angle between them, so 0.99999 lets through
    // about half a degree.
    if (std::abs(Quaternion::Dot(a, b)) > 0.99999f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << ")";
}

// Makes an object with the given local pose; without a parent it is a root of the active scene.
// Parenting comes first and keeps local values, and the setters after it are local too, so `pos`
// is read in the parent's space and never as a world position.
Transform& Node(const std::string& name, Transform* parent, Vector3 pos, Vector3 euler = {},
                Vector3 scale = {1, 1, 1}) {
    GameObject* go = GameObject::Create(name);
    Transform& t = go->transform();
    if (parent) t.SetParent(parent, false);
    t.SetLocalPosition(pos);
    t.SetLocalEulerAngles(euler);
    t.SetLocalScale(scale);
    return t;
}

using TransformTest = CoreTest;

struct WorldCase {
    // GoogleTest calls this to print the parameter, so a failure shows the case name and not raw
    // bytes.
    friend void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // A function and not a ready transform, because the cases are created before any fixture
    // exists; the tree has to be built inside the test, where the engine is running.
    std::function<Transform&()> build;  // returns the leaf
    Vector3 position;
    Vector3 euler;  // expected world rotation, as Euler angles
};

class TransformWorldTest : public CoreTest, public ::testing::WithParamInterface<WorldCase> {};

TEST_P(TransformWorldTest, WorldPoseComesThroughTheParents) {
    const WorldCase& c = GetParam();
    Transform& leaf = c.build();
    EXPECT_TRUE(Near(leaf.position(), c.position));
    EXPECT_TRUE(Same(leaf.rotation(), Quaternion::Euler(c.euler)));
    // The matrix applied to the origin gives its translation, so this checks that the matrix and
    // position() agree.
    EXPECT_TRUE(Near(leaf.localToWorldMatrix().MultiplyPoint3x4({}), c.position));
}

// Hand-computed: Euler(0,90,0) turns +x into -z and +z into +x; Euler(0,0,90) turns +y into -x;
// Euler(90,0,0) turns +z into -y.
INSTANTIATE_TEST_SUITE_P(
    Transform, TransformWorldTest,
    ::testing::Values(WorldCase{"ScaledRotatedParent",
                                []() -> Transform& {
                                    // The child's (1,0,0) is scaled to (2,0,0), turned to (0,0,-2)
                                    // and moved by (1,2,3), which gives (1,2,1).
                                    Transform& p = Node("P", nullptr, {1, 2, 3}, {0, 90, 0}, {2, 2, 2});
                                    return Node("C", &p, {1, 0, 0});
                                },
                                {1, 2, 1},
                                {0, 90, 0}},
                      WorldCase{"NonUniformScaleUnderARotation",
                                []() -> Transform& {
                                    // The scale of P works along its own axes before G turns them:
                                    // (0,1,0) becomes (0,3,0) and then (-3,0,0). Turning first
                                    // would stretch the wrong axis and give (-1,0,0).
                                    Transform& g = Node("G", nullptr, {}, {0, 0, 90});
                                    Transform& p = Node("P", &g, {}, {}, {1, 3, 1});
                                    return Node("C", &p, {0, 1, 0});
                                },
                                {-3, 0, 0},
                                {0, 0, 90}},
                      WorldCase{"RotatedChildOfANonUniformlyScaledParent",
                                []() -> Transform& {
                                    // The leaf's +z is turned to +x by C and then doubled by the
                                    // parent's x scale, so it lands at (2,0,0). The parent's scale
                                    // acts after the child's rotation, along the parent's axes.
                                    Transform& p = Node("P", nullptr, {}, {}, {2, 1, 1});
                                    Transform& c = Node("C", &p, {}, {0, 90, 0});
                                    return Node("L", &c, {0, 0, 1});
                                },
                                {2, 0, 0},
                                {0, 90, 0}},
                      WorldCase{"ChainOfRotationsAndOffsets",
                                []() -> Transform& {
                                    // From the leaf up: (0,0,1) turns to (0,-1,0) under P, and P's
                                    // offset makes it (0,-1,5). G turns that to (5,-1,0) and moves
                                    // it by 10 to (15,-1,0).
                                    Transform& g = Node("G", nullptr, {10, 0, 0}, {0, 90, 0});
                                    Transform& p = Node("P", &g, {0, 0, 5}, {90, 0, 0});
                                    return Node("C", &p, {0, 0, 1});
                                },
                                {15, -1, 0},
                                {90, 90, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, PointsVectorsAndDirectionsRoundTrip) {
    // A fixed seed, so each run checks the same points.
    Random::InitState(7);
    // Uneven scales under rotations on three levels skew the space, so inverting position,
    // rotation and scale one by one would not bring a point back; the inverse of the full matrix
    // does.
    Transform& a = Node("A", nullptr, {3, -1, 2}, {10, 70, -20}, {2, 0.5f, 1.5f});
    Transform& b = Node("B", &a, {1, 2, 3}, {-35, 15, 80}, {0.7f, 3, 1});
    Transform& c = Node("C", &b, {-2, 0.5f, 1}, {5, -120, 30}, {1, 1, 2.5f});
    for (Transform* t : {&a, &b, &c}) {
        for (int i = 0; i < 20; ++i) {
            Vector3 p = Random::insideUnitSphere() * 10;
            EXPECT_TRUE(Near(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f))
                << t->gameObject().name;
            EXPECT_TRUE(Near(t->TransformPoint(t->InverseTransformPoint(p)), p, 1e-3f))
                << t->gameObject().name;
            EXPECT_TRUE(Near(t->InverseTransformVector(t->TransformVector(p)), p, 1e-3f))
                << t->gameObject().name;
            // Directions are only rotated, so the round trip undoes a rotation alone and the
            // length is kept whatever the scale.
            EXPECT_TRUE(Near(t->InverseTransformDirection(t->TransformDirection(p)), p, 1e-3f));
            EXPECT_NEAR(t->TransformDirection(p).magnitude(), p.magnitude(), 1e-3f)
                << "directions ignore scale";
        }
    }
}

TEST_F(TransformTest, SettingTheWorldPoseUnderAScaledRotatedParentLandsExactly) {
    Transform& a = Node("A", nullptr, {3, -1, 2}, {10, 70, -20}, {2, 0.5f, 1.5f});
    Transform& b = Node("B", &a, {1, 2, 3}, {-35, 15, 80}, {0.7f, 3, 1});
    Transform& c = Node("C", &b, {});
    const Vector3 target{4, 5, -6};
    const Quaternion rot = Quaternion::Euler(20, 30, 40);
    c.SetPosition(target);
    // Position is set first and both are checked afterwards, so turning the transform must not
    // move it.
    c.SetRotation(rot);
    EXPECT_TRUE(Near(c.position(), target, 1e-3f));
    EXPECT_TRUE(Same(c.rotation(), rot));
    // The same through the combined setter, from a pose that is already turned and moved.
    c.SetPositionAndRotation({-1, -2, -3}, Quaternion::identity());
    EXPECT_TRUE(Near(c.position(), {-1, -2, -3}, 1e-3f));
    EXPECT_TRUE(Same(c.rotation(), Quaternion::identity()));
}

TEST_F(TransformTest, CachedWorldValuesFollowChangesAbove) {
    Transform& g = Node("G", nullptr, {});
    Transform& p = Node("P", &g, {1, 0, 0});
    Transform& c = Node("C", &p, {1, 0, 0});
    // This read fills the cached world values; without it the edits below would have nothing stale
    // to expose.
    EXPECT_TRUE(Near(c.position(), {2, 0, 0}));
    // Cleared by hand, so the check below proves that the move of G, two levels up, raised it
    // again.
    c.hasChanged = false;
    g.SetLocalPosition({0, 10, 0});
    EXPECT_TRUE(Near(c.position(), {2, 10, 0}));
    EXPECT_TRUE(c.hasChanged) << "a change above raises hasChanged below";
    // P stands at (1,10,0) and C's local offset of 1 now counts as 3, so C is at x = 4.
    p.SetLocalScale({3, 3, 3});
    EXPECT_TRUE(Near(c.position(), {4, 10, 0}));
    // Seen from G, C is at (4,0,0); a quarter turn about y sends that to (0,0,-4), and G's own
    // height of 10 is added.
    g.SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(c.position(), {0, 10, -4}));
    EXPECT_TRUE(Same(c.rotation(), Quaternion::Euler(0, 90, 0)));
    // Local values are kept, so the old local (1,0,0) becomes the world position. The scale and
    // rotation above must no longer play a part.
    c.SetParent(nullptr, false);
    EXPECT_TRUE(Near(c.position(), {1, 0, 0}));
}

struct ParentCase {
    friend void PrintTo(const ParentCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool worldPositionStays;
};

class SetParentTest : public CoreTest, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(SetParentTest, KeepsWorldOrLocalPoseAsAsked) {
    const bool stays = GetParam().worldPositionStays;
    // The scales are uniform, so no skew arises and the world scale can be kept exactly when the
    // parent changes.
    Transform& p = Node("P", nullptr, {5, 0, 0}, {0, 90, 0}, {2, 2, 2});
    Transform& q = Node("Q", nullptr, {0, -3, 1}, {30, 0, 0}, {1, 1, 1});
    Transform& c = Node("C", nullptr, {1, 2, 3}, {0, 45, 0});
    // The same child goes through the parents in turn: from root to P, from P to Q and back to
    // root. The cast is needed because a bare nullptr would leave the list without one common
    // type.
    for (Transform* parent : {&p, &q, static_cast<Transform*>(nullptr)}) {
        // Everything is read before SetParent, since the later checks compare against the state
        // just before this step.
        const Vector3 worldBefore = c.position(), localBefore = c.localPosition();
        const Quaternion worldRotBefore = c.rotation(), localRotBefore = c.localRotation();
        const Vector3 scaleBefore = c.lossyScale();
        c.SetParent(parent, stays);
        EXPECT_EQ(c.parent(), parent);
        if (stays) {
            EXPECT_TRUE(Near(c.position(), worldBefore, 1e-3f));
            EXPECT_TRUE(Same(c.rotation(), worldRotBefore));
            EXPECT_TRUE(Near(c.lossyScale(), scaleBefore));
        } else {
            EXPECT_TRUE(Near(c.localPosition(), localBefore));
            EXPECT_TRUE(Same(c.localRotation(), localRotBefore));
            // With local values kept, the old local position is read in the new parent's space. In
            // the first step (1,2,3) under P is scaled to (2,4,6), turned to (6,4,-2) and moved to
            // (11,4,-2).
            Vector3 expected = parent ? parent->TransformPoint(localBefore) : localBefore;
            EXPECT_TRUE(Near(c.position(), expected, 1e-3f));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Transform, SetParentTest,
                         ::testing::Values(ParentCase{"WorldPositionStays", true},
                                           ParentCase{"LocalValuesStay", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, ParentingUnderItsOwnDescendantIsRefused) {
    ExpectErrors expected{"under its own descendant"};
    LogCapture log;
    Transform& a = Node("A", nullptr, {});
    Transform& b = Node("B", &a, {});
    // Would close a loop, and walking up through the parents would then never end. The call has to
    // change nothing and log one error; the same holds for a transform put under itself below.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    a.SetParent(&a);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithoutRoll) {
    // The parent is rolled and scaled, so the aim has to be worked out in world space; a rotation
    // written straight into the local values would come out tilted by 40 degrees.
    Transform& parent = Node("P", nullptr, {1, 1, 1}, {0, 0, 40}, {2, 2, 2});
    Transform& t = Node("Eye", &parent, {1, 0, 0});
    // None of the targets is straight above or below the eye, where "level" would have no single
    // answer.
    const Vector3 targets[] = {{0, 0, 5}, {3, 0, 0}, {-4, 2, 1}, {10, -7, -3}};
    for (const Vector3& target : targets) {
        t.LookAt(target);
        Vector3 want = (target - t.position()).normalized();
        EXPECT_TRUE(Near(t.forward(), want, 1e-4f));
        EXPECT_NEAR(t.right().y, 0, 1e-4f) << "right stays level";
        // A level right axis alone would also fit an upside-down pose; this rules it out.
        EXPECT_GT(t.up().y, 0) << "up stays up";
    }
    Transform& other = Node("Other", nullptr, {0, 0, -9});
    t.LookAt(other);
    EXPECT_TRUE(Near(t.forward(), (other.position() - t.position()).normalized(), 1e-4f));
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    Transform& t = Node("T", nullptr, {});
    // Pairs of angles set and angles read, in degrees: -45 + 360 = 315, and 450 - 360 = 90.
    const std::pair<Vector3, Vector3> cases[] = {{{-90, 0, 0}, {270, 0, 0}},
                                                 {{0, -45, 0}, {0, 315, 0}},
                                                 {{0, 450, 0}, {0, 90, 0}},
                                                 {{10, 20, 30}, {10, 20, 30}}};
    for (auto& [set, read] : cases) {
        t.SetEulerAngles(set);
        EXPECT_TRUE(Near(t.eulerAngles(), read, 1e-2f));
    }
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Transform& p = Node("P", nullptr, {}, {0, 90, 0});
    Transform& t = Node("T", &p, {}, {});
    // The parent's quarter turn makes the transform's own +z point along world +x, so the step in
    // Self space goes to (1,0,0). The same step in World space below goes along z.
    t.Translate({0, 0, 1}, Space::Self);
    EXPECT_TRUE(Near(t.position(), {1, 0, 0}));
    t.Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(t.position(), {1, 0, 1}));

    t.SetRotation(Quaternion::Euler(90, 0, 0));
    t.Rotate({0, 90, 0}, Space::Self);
    // A turn in Self space is multiplied on the right of the old rotation, one in World space on
    // the left. The two orders give different results here, so a mix-up would be caught.
    EXPECT_TRUE(Same(t.rotation(), Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0)));
    t.SetRotation(Quaternion::Euler(90, 0, 0));
    t.Rotate({0, 90, 0}, Space::World);
    EXPECT_TRUE(Same(t.rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)));
    t.SetPosition({1, 0, 0});
    // A quarter turn about the y axis through the origin carries (1,0,0) to (0,0,-1); the position
    // moves along with the rotation.
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(t.position(), {0, 0, -1}));
}

TEST_F(TransformTest, FindFollowsAPathOfChildNames) {
    Transform& root = Node("Root", nullptr, {});
    Transform& arm = Node("Arm", &root, {});
    Transform& hand = Node("Hand", &arm, {});
    Node("Leg", &root, {});
    EXPECT_EQ(root.Find("Arm"), &arm);
    EXPECT_EQ(root.Find("Arm/Hand"), &hand);
    EXPECT_EQ(root.Find("Hand"), nullptr) << "only direct children by plain name";
    EXPECT_EQ(root.Find("Arm/Foot"), nullptr);
    EXPECT_EQ(&hand.root(), &root);
    EXPECT_TRUE(hand.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(hand));

    EXPECT_EQ(GameObject::Find("Root/Arm/Hand"), &hand.gameObject());
    // A leading slash is optional: the path starts at a root either way.
    EXPECT_EQ(GameObject::Find("/Root/Arm"), &arm.gameObject());
    EXPECT_EQ(GameObject::Find("Arm/Hand"), nullptr) << "a path starts at a root";
    // Only Arm is switched off, yet the Hand below it can no longer be found through
    // GameObject::Find.
    arm.gameObject().SetActive(false);
    EXPECT_EQ(GameObject::Find("Root/Arm/Hand"), nullptr) << "GameObject::Find sees active objects only";
    EXPECT_EQ(root.Find("Arm/Hand"), &hand) << "Transform::Find sees inactive ones too";
}

TEST_F(TransformTest, ChildrenKeepTheirSiblingOrder) {
    Transform& p = Node("P", nullptr, {});
    Transform& q = Node("Q", nullptr, {});
    Transform& a = Node("A", &p, {});
    Transform& b = Node("B", &p, {});
    Transform& c = Node("C", &p, {});
    // Joins the names of the children in order, so a whole sibling order is compared as one short
    // string.
    auto names = [](Transform& t) {
        std::string s;
        for (int i = 0; i < t.childCount(); ++i) s += t.GetChild(i)->gameObject().name;
        return s;
    };
    EXPECT_EQ(names(p), "ABC");
    EXPECT_EQ(c.GetSiblingIndex(), 2);
    c.SetAsFirstSibling();
    EXPECT_EQ(names(p), "CAB");
    c.SetAsLastSibling();
    EXPECT_EQ(names(p), "ABC");
    // The index is the place after the move: taking A out of ABC leaves BC, and putting it at 1
    // gives BAC.
    a.SetSiblingIndex(1);
    EXPECT_EQ(names(p), "BAC");
    // An index past the end is clamped to the last place.
    b.SetSiblingIndex(99);
    EXPECT_EQ(names(p), "ACB");
    a.SetParent(&q);
    a.SetParent(&p);
    EXPECT_EQ(names(p), "CBA") << "a new child goes last";
    // Three children, so 3 is the first index past the end. Both bad indices give null and no
    // failure.
    EXPECT_EQ(p.GetChild(3), nullptr);
    EXPECT_EQ(p.GetChild(-1), nullptr);

    // The three children are not among the roots, though Node creates each object before parenting
    // it: SetParent takes it out of the root list.
    const auto& roots = Engine::Get().activeScene().roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], &p);
    q.SetAsFirstSibling();
    EXPECT_EQ(Engine::Get().activeScene().roots()[0], &q);
    // For a root, the sibling index counts among the roots of the scene.
    EXPECT_EQ(p.GetSiblingIndex(), 1);
    p.DetachChildren();
    EXPECT_EQ(p.childCount(), 0);
    // P and Q plus the three children set free: a detached child becomes a root and is not
    // destroyed.
    EXPECT_EQ(Engine::Get().activeScene().roots().size(), 5u);
}

// The world matrices and hasChanged flags of a small tree under a seeded stream of edits (local and
// world poses, scale, reparenting, reads of world values, hasChanged cleared by hand), checked after
// every edit against a model that recomputes each matrix from the locals and raises hasChanged on
// the whole subtree of every changed transform. Marking skips subtrees it marked before, so the
// reads and clears in between are what could leave a stale matrix or a flag down.
TEST_F(TransformTest, WorldMatricesAndChangeFlagsStayRightUnderAnyMixOfEdits) {
    constexpr int kNodes = 10;
    for (unsigned seed : {1u, 7u, 42u}) {
        // The generator is seeded anew for each pass, so a failure can be replayed from the seed,
        // step and operation in its message.
        std::mt19937 rng(seed);
        // Gives 0 to n - 1; n must be above 0.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // The standard fixes the numbers of mt19937 but not how this distribution turns them into
        // floats, so one seed may give other edits under another standard library.
        auto value = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        std::vector<Transform*> t;
        std::vector<bool> changed;
        for (int i = 0; i < kNodes; ++i) {
            // A chain and a few branches: 0-1-2-3-4, 5 and 6 under 1, 7 under 6, 8 and 9 roots.
            static const int parentOf[kNodes] = {-1, 0, 1, 2, 3, 1, 1, 6, -1, -1};
            // In the table a parent has a lower index than its children, so t[parentOf[i]] already
            // exists when it is needed.
            t.push_back(&Node("N" + std::to_string(i), parentOf[i] < 0 ? nullptr : t[parentOf[i]],
                              {value(-3, 3), value(-3, 3), value(-3, 3)}, {value(0, 360), 0, 0}));
            // A new transform is expected to start with its flag up.
            changed.push_back(true);
        }
        // Raises the model's flag on x and all below it. IsChildOf also holds for the transform
        // itself, so x needs no case of its own.
        auto raise = [&](Transform* x) {
            for (int i = 0; i < kNodes; ++i)
                if (t[i]->IsChildOf(*x)) changed[i] = true;
        };
        // Multiplies the local matrices from x up to its root, each parent on the left: for node 2
        // of the starting tree that is M0 * M1 * M2. It uses local values only, so a stale world
        // cache cannot slip into the expected result.
        auto modelWorld = [&](const Transform* x) {
            Matrix4x4 m = Matrix4x4::identity();
            for (const Transform* p = x; p; p = p->parent())
                m = Matrix4x4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
            return m;
        };
        for (int step = 0; step < 400; ++step) {
            Transform* x = t[pick(kNodes)];
            const int op = pick(8);
            const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) +
                                     " op " + std::to_string(op) + " on " + x->gameObject().name;
            switch (op) {
                case 0:
                    x->SetLocalPosition({value(-3, 3), value(-3, 3), value(-3, 3)});
                    raise(x);
                    break;
                case 1:
                    x->SetLocalRotation(Quaternion::Euler(value(0, 360), value(0, 360), value(0, 360)));
                    raise(x);
                    break;
                case 2:
                    // The scale stays away from 0, since a matrix with a zero scale has no inverse
                    // and the round trip below would fail.
                    x->SetLocalScale({value(0.5f, 2), value(0.5f, 2), value(0.5f, 2)});
                    raise(x);
                    break;
                case 3:
                    x->SetPositionAndRotation({value(-5, 5), value(-5, 5), value(-5, 5)},
                                              Quaternion::Euler(0, value(0, 360), 0));
                    raise(x);
                    break;
                case 4: {
                    // One time in four the target is the root level, otherwise any node. That may
                    // be x itself or one below it, which the next line skips.
                    Transform* to = pick(4) == 0 ? nullptr : t[pick(kNodes)];
                    if (to && to->IsChildOf(*x)) break;  // refused: covered by its own test
                    // Setting the parent it already has must raise nothing. A real change raises
                    // the subtree even when the world pose is kept, because x now has another
                    // parent.
                    if (to != x->parent()) raise(x);
                    x->SetParent(to, pick(2) == 0);
                    break;
                }
                // A plain read changes no flag in the model. It brings cached values up to date in
                // between, so a later edit above has to mark them again.
                case 5:
                    (void)x->position();
                    break;
                case 6:
                    x->hasChanged = false;
                    // Only x's own flag goes down; those above and below keep theirs.
                    changed[static_cast<size_t>(std::find(t.begin(), t.end(), x) - t.begin())] = false;
                    break;
                default:
                    (void)x->worldToLocalMatrix();
                    break;
            }
            // Flags after every edit (reading them computes nothing); the world values of one
            // transform a step (reading them brings its chain up to date, as a game would) and
            // of all of them now and then.
            for (int i = 0; i < kNodes; ++i)
                ASSERT_EQ(static_cast<bool>(t[i]->hasChanged), static_cast<bool>(changed[i]))
                    << what << ": hasChanged of N" << i;
            const int one = pick(kNodes);
            for (int i = 0; i < kNodes; ++i) {
                // Most steps check one transform and leave the others stale on purpose, since
                // reading them all would refresh each cache before the next edit. The full check
                // comes at steps 49, 99 and so on up to 399, eight times a seed.
                if (i != one && step % 50 != 49) continue;
                const Matrix4x4 want = modelWorld(t[i]), got = t[i]->localToWorldMatrix();
                // The largest difference over the sixteen elements.
                float worst = 0;
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::fabs(want(r, c) - got(r, c)));
                ASSERT_LT(worst, 1e-3f) << what << ": the world matrix of N" << i;
                // Going out through the matrix and back through its inverse must return the point,
                // so an inverse left over from before an edit shows up here. Two multiplications
                // add up their rounding, hence the wider tolerance.
                ASSERT_TRUE(
                    Near(t[i]->InverseTransformPoint(t[i]->TransformPoint({1, 2, 3})), {1, 2, 3}, 2e-3f))
                    << what << ": the inverse of N" << i;
            }
        }
    }
}

}  // namespace
