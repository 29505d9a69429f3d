// Explosions, falling props and the explosive barrel in small scenes: the push on the bodies in reach,
// the damage by layer two seconds later, props knocked over by a ball, and a barrel set off by a shot
// that sets off its neighbour. Every frame is one 0.02 s physics step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "weapons/ExplosionForce.h"
#include "weapons/ExplosiveBarrel.h"
#include "weapons/ParticleCollisionController.h"
#include "weapons/PropsFallControl.h"

namespace {
constexpr float kStep = 0.02f;

class ExplosionTest : public GameTest {
protected:
    ExplosionTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        Physics::gravity = {0, -9.81f, 0};
        GameObject* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {80, 1, 80};
    }
    // A 1 m box resting on the ground at (x, z), with a body unless static.
    GameObject* Box(const std::string& name, float x, float z, int layer = 0, bool body = true) {
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform().SetPosition({x, 0.5f, z});
        go->AddComponent<BoxCollider>();
        if (body) go->AddComponent<Rigidbody>()->mass = 10;
        return go;
    }
    Rigidbody* BodyOf(GameObject* go) { return go->GetComponent<Rigidbody>(); }
    void Steps(int n) { scope.Frames(n, kStep); }
};

TEST_F(ExplosionTest, PushesTheBodiesInReachOnceEachAndGoesAfterFiveSeconds) {
    GameObject* near = Box("Near", 2, 0);
    GameObject* twoColliders = Box("TwoColliders", -2, 0);
    twoColliders->AddComponent<BoxCollider>();  // the same shape again: same bounds, same push
    GameObject* far = Box("Far", 0, 7);
    GameObject* fixed = Box("Static", 0, -2, 0, false);
    Steps(10);  // settled on the ground

    GameObject* blast = GameObject::Create("Explosion");
    auto* force = blast->AddComponent<ExplosionForce>();
    force->radius = 5;
    force->power = 4000;
    Ref<GameObject> alive = blast;
    Steps(1);

    const Vector3 v = BodyOf(near)->velocity;
    EXPECT_GT(v.x, 0.5f) << "away from the explosion";
    EXPECT_GT(v.y, 0.1f) << "and lifted";
    EXPECT_NEAR(BodyOf(twoColliders)->velocity.magnitude(), v.magnitude(), 0.05f * v.magnitude())
        << "two colliders of one body: pushed once";
    EXPECT_LT(BodyOf(twoColliders)->velocity.x, 0);
    EXPECT_LT(BodyOf(far)->velocity.magnitude(), 0.01f) << "out of reach";
    EXPECT_NEAR(fixed->transform().position().z, -2, 1e-5f);

    Steps(240);
    EXPECT_TRUE(alive);
    Steps(20);
    EXPECT_FALSE(alive);
}

// What the damage does to each kind of object in reach, 2 s after the explosion appears.
struct DamageCase {
    const char* name;
    int layer;
    bool body;
    float distance;
    float hpAfter;
    bool flung;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class ExplosionDamageTest : public ExplosionTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ExplosionDamageTest, ByLayerTwoSecondsLater) {
    const DamageCase& c = GetParam();
    GameObject* hero = GameObject::Create("Hero");
    hero->tag = "Player";
    hero->transform().SetPosition({-10, 0, 0});
    GameObject* target = Box("Target", c.distance, 0, c.layer, c.body);
    target->AddComponent<BoxCollider>();  // a second collider: hit once all the same
    auto* status = target->AddComponent<StatusInGame>();
    Steps(10);

    LogCapture log;
    GameObject* blast = GameObject::Create("Explosion");
    blast->AddComponent<ParticleCollisionController>()->radius = 5;
    Steps(95);
    EXPECT_FLOAT_EQ(status->hp, 100) << "nothing before 2 s";
    Steps(10);
    EXPECT_FLOAT_EQ(status->hp, c.hpAfter);
    EXPECT_EQ(log.Count("health reduce i am here to reduce"), c.hpAfter < 0 ? 1 : 0);
    if (c.body) {
        const Vector3 v = target->GetComponent<Rigidbody>()->velocity;
        if (c.flung) {
            EXPECT_NEAR(v.x, 200, 5) << "away from the hero, once";
        } else {
            EXPECT_LT(v.magnitude(), 0.5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, ExplosionDamageTest,
                         ::testing::Values(DamageCase{"Character", 15, false, 3, 0, false},
                                           DamageCase{"Vehicle", 16, true, 3, -1900, true},
                                           DamageCase{"VehicleWithoutBody", 16, false, 3, -1900, false},
                                           DamageCase{"OtherLayer", 0, true, 3, 100, false},
                                           DamageCase{"CharacterOutOfReach", 15, false, 6, 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ball that knocks into props: those tagged as props get a body, fall and go 5 s later; others stay.
TEST_F(ExplosionTest, ABallKnocksOverThePropsItMeets) {
    struct Target {
        const char* tag;
        bool falls;
    } targets[] = {{"Props", true}, {"Untagged", false}};
    std::vector<Ref<GameObject>> hit;
    for (int i = 0; i < 2; ++i) {
        GameObject* prop = Box(targets[i].tag, 3.0f * i, 0, 0, false);
        prop->tag = targets[i].tag;
        prop->transform().SetPosition({3.0f * i, 1.5f, 0});  // on a shelf: it falls once it has a body
        hit.push_back(prop);
        GameObject* ball = GameObject::Create("Ball");
        ball->AddComponent<SphereCollider>()->radius = 0.12f;
        auto* body = ball->AddComponent<Rigidbody>();
        body->useGravity = false;
        ball->AddComponent<PropsFallControl>();
        ball->transform().SetPosition({3.0f * i, 1.5f, -3});
        body->velocity = {0, 0, 10};
    }
    Steps(60);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(targets[i].tag);
        ASSERT_TRUE(hit[i]);
        EXPECT_EQ(hit[i]->GetComponent<Rigidbody>() != nullptr, targets[i].falls);
        EXPECT_EQ(hit[i]->transform().position().y < 1.4f, targets[i].falls);
    }
    Steps(210);  // 5.4 s from the start, 5.1 s from the knock
    EXPECT_FALSE(hit[0]) << "gone 5 s after it was knocked over";
    EXPECT_TRUE(hit[1]);
}

// A barrel of the city's prefab, shot to 0 hp: it explodes, and the explosion sets off the barrel
// beside it.
TEST_F(ExplosionTest, AShotBarrelExplodesAndSetsOffItsNeighbour) {
    const Prefab barrel{LoadPrefabData("prefabs/explosive_barrel.json"), {}};
    GameObject* first = Object::Instantiate(barrel, Vector3(0, 0, 0), Quaternion::identity());
    GameObject* second = Object::Instantiate(barrel, Vector3(2, 0, 0), Quaternion::identity());
    GameObject* hero = GameObject::Create("Hero");
    hero->tag = "Player";
    hero->transform().SetPosition({-10, 0, 0});
    Ref<GameObject> a = first, b = second;
    Steps(5);
    EXPECT_EQ(CountNamed("BarrelExplosion"), 0);

    first->GetComponent<StatusInGame>()->hp = 0;
    Steps(2);
    EXPECT_FALSE(a);
    EXPECT_EQ(CountNamed("BarrelExplosion"), 1);
    EXPECT_TRUE(b);
    Steps(105);
    EXPECT_FALSE(b) << "set off by the first one's fire";
    EXPECT_EQ(CountNamed("BarrelExplosion"), 2);
}

}  // namespace
