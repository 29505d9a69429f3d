// The city's people: wandering on the navmesh, the reactions of each role to the hero's fists, kicks,
// gunfire and car, the close-range choice between fists and gun, and death (one money bag, one kill,
// the pushes, none for a take-down) whatever kills them.
#include "city/AICharacterControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/StealthControler.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"

namespace {
using G = GlobalConstant;
using Role = CharacterAction;

// One person as the city's prefabs build it: a kinematic body with its own collider (a trigger unless
// asked otherwise), the pedestrian animator, agent, mover, health, and one ragdoll bone whose body is
// kinematic and whose collider is off while the person lives.
struct Person {
    GameObject* go = nullptr;
    AICharacterControl* ai = nullptr;
    Ref<AICharacterControl> aiRef;  // reads false once the behaviour is gone
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* anim = nullptr;
    StatusInGame* status = nullptr;
    Rigidbody* bone = nullptr;
    BoxCollider* boneCollider = nullptr;
    GameObject* weaponObj = nullptr;
};

class AICharacterTest : public GameTest {
protected:
    AICharacterTest() {
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        auto* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
        scope.Frames(1);
        NavMesh::BuildFromStaticColliders();

        hero = rigs::MakeHero("Hero", {0, 0, -3});
        auto* gcObj = GameObject::Create("GameController");
        gcObj->SetActive(false);
        auto* gc = gcObj->AddComponent<GameController>();
        gc->MainPlayer = &hero.go->transform();
        GameController::Instance = gc;

        level = GameObject::Create("Level")->AddComponent<LevelHandler>();
        LevelHandler::instance = level;

        bag = GameObject::Create("MoneyBag");
        bag->SetActive(false);

        MissionsPort::hooks().levelUp = [](const std::string& name) { Achievements().push_back(name); };
        Achievements().clear();
    }
    ~AICharacterTest() override {
        MissionsPort::hooks().levelUp = nullptr;
        GameController::Instance = nullptr;
        LevelHandler::instance = nullptr;
    }

    static std::vector<std::string>& Achievements() {
        static std::vector<std::string> list;
        return list;
    }

    Person Make(Role role, const Vector3& at, bool withAgent = true, bool solid = false) {
        Person p;
        p.go = GameObject::Create("Person");
        p.go->tag = "Human";
        p.go->transform().SetPosition(at);
        p.body = p.go->AddComponent<Rigidbody>();
        p.body->isKinematic = true;
        p.capsule = p.go->AddComponent<CapsuleCollider>();
        p.capsule->radius = 0.3f;
        p.capsule->height = 1.8f;
        p.capsule->center = {0, 0.9f, 0};
        p.capsule->isTrigger = !solid;
        p.anim = p.go->AddComponent<Animator>();
        p.anim->SetController(Assets::Load<AnimatorController>("controllers/pedestrian.json"));
        if (withAgent) {
            p.agent = p.go->AddComponent<NavMeshAgent>();
            p.agent->stoppingDistance = 1;
        }
        p.go->AddComponent<ThirdPersonCharacter>();
        p.status = p.go->AddComponent<StatusInGame>();

        auto* hips = GameObject::Create("Hips");
        hips->transform().SetParent(&p.go->transform(), false);
        hips->transform().SetLocalPosition({0, 0.95f, 0});
        p.bone = hips->AddComponent<Rigidbody>();
        p.bone->isKinematic = true;
        p.boneCollider = hips->AddComponent<BoxCollider>();
        p.boneCollider->size = {0.3f, 0.3f, 0.2f};
        p.boneCollider->SetEnabled(false);

        p.weaponObj = GameObject::Create("Gun");
        p.weaponObj->transform().SetParent(&p.go->transform(), false);
        p.weaponObj->SetActive(false);

        p.ai = p.go->AddComponent<AICharacterControl>();
        p.aiRef = p.ai;
        p.ai->charaterAction = role;
        p.ai->playerRoot = &hips->transform();
        p.ai->moneyBag.source = bag;
        p.ai->WeaponObj = p.weaponObj;
        return p;
    }

public:
    // A volume of the hero's body (a fist's "fightingOrgan", the "Kick" volume) on a kinematic body,
    // parked out of the way until it is moved onto someone.
    GameObject* Organ(const std::string& tag, bool trigger = true) {
        auto* organ = GameObject::Create(tag);
        organ->tag = tag;
        organ->transform().SetPosition({0, 30, 0});
        auto* body = organ->AddComponent<Rigidbody>();
        body->isKinematic = trigger;
        body->useGravity = false;
        auto* sphere = organ->AddComponent<SphereCollider>();
        sphere->radius = 0.15f;
        sphere->isTrigger = trigger;
        return organ;
    }

    static void Touch(GameObject* organ, const Person& p) {
        organ->transform().SetPosition(p.go->transform().position() + Vector3(0, 1.2f, 0));
    }

protected:
    static int DeadLines(const LogCapture& log) {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.text == "dead";
        return n;
    }

    // Runs frames until the person's body has turned into a ragdoll (its death frame), at most `limit`.
    bool UntilDeath(const Person& p, int limit = 120) {
        for (int i = 0; i < limit; ++i) {
            scope.Frames(1);
            if (!p.body->isKinematic) return true;
        }
        return false;
    }

    rigs::Hero hero;
    LevelHandler* level = nullptr;
    GameObject* bag = nullptr;
};

// ---- wandering ------------------------------------------------------------------------------------

TEST_F(AICharacterTest, WanderersWalkBetweenRandomWalkablePointsAndPickAgainWhenAPointCannotBeReached) {
    Person p = Make(Role::Runner, {5, 0, 5});
    scope.Frames(1);
    ASSERT_TRUE(p.agent->hasPath());
    const Vector3 first = p.agent->destination();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(first, hit, 0.5f, NavMesh::AllAreas));
    scope.Seconds(3);
    EXPECT_GT(Vector3::Distance(p.go->transform().position(), Vector3(5, 0, 5)), 1.0f);

    // A destination off the mesh leaves no path: the next decision picks a walkable point again.
    p.agent->SetDestination({500, 0, 500});
    ASSERT_FALSE(p.agent->hasPath());
    scope.Seconds(0.15f);
    EXPECT_TRUE(p.agent->hasPath());
    EXPECT_TRUE(NavMesh::SamplePosition(p.agent->destination(), hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(AICharacterTest, ARandomLocationWithoutAnyWalkablePointNearIsTheWorldOrigin) {
    Person p = Make(Role::Other, {5, 0, 5}, false);
    NavMesh::SetNavMeshData(nullptr);
    EXPECT_EQ(p.ai->RandomNavmeshLocation(200), Vector3::zero());
    EXPECT_LE(Vector3::Distance(p.ai->randomDirection, Vector3(5, 0, 5)), 200.0f);
}

// ---- death ----------------------------------------------------------------------------------------

struct KillCase {
    const char* id;
    const char* name;
    bool solid;  // the person's own collider
    float push;  // speed of each body at the death frame, away from the hero (0: none)
    std::function<void(AICharacterTest&, const Person&)> kill;
};

class DeathTest : public AICharacterTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(DeathTest, EveryDeathIsOneKillOneMoneyBagAndARagdollPushedAwayFromTheHero) {
    const KillCase& c = GetParam();
    Person p = Make(Role::Other, {0, 0, 0}, false, c.solid);
    scope.Frames(2);
    LogCapture log;
    c.kill(*this, p);
    ASSERT_TRUE(UntilDeath(p)) << c.name;

    // The ragdoll: own body and bones dynamic, own collider solid, bone colliders on, animation off.
    EXPECT_FALSE(p.capsule->isTrigger);
    EXPECT_FALSE(p.bone->isKinematic);
    EXPECT_TRUE(p.boneCollider->enabled());
    EXPECT_FALSE(p.anim->enabled());
    EXPECT_FALSE(p.weaponObj->activeSelf());
    const Vector3 heroAt = hero.go->transform().position();
    for (Rigidbody* body : {p.body, p.bone}) {
        const Vector3 away = (body->transform().position() - heroAt).normalized();
        if (c.push == 0) {
            EXPECT_LT(body->velocity.magnitude(), 0.5f) << c.name;
        } else {
            EXPECT_NEAR(Vector3::Dot(body->velocity, away), c.push, 0.3f) << c.name;
        }
    }
    EXPECT_FALSE(p.ai->isBigHit);
    scope.Seconds(0.5f);
    EXPECT_FALSE(static_cast<bool>(p.aiRef));  // the behaviour removed itself
    EXPECT_EQ(p.go->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_EQ(level->currentKilled, 1) << c.name;
    EXPECT_EQ(DeadLines(log), 1) << c.name;
    EXPECT_TRUE(log.Has("currentKilled :: 1"));
    EXPECT_EQ(CountNamed("MoneyBag"), 2) << c.name;  // the template and one copy
    scope.Seconds(4.7f);
    EXPECT_EQ(CountNamed("Person"), 0) << "the body is removed 5 s after the death";
}

const KillCase kKills[] = {
    {"Aim", "health set to 0 (the camera's aim, a gun)", false, AICharacterControl::kPush,
     [](AICharacterTest&, const Person& p) { p.status->hp = 0; }},
    {"Kick", "the kick volume", false, AICharacterControl::kHardPush,
     [](AICharacterTest& t, const Person& p) { AICharacterTest::Touch(t.Organ("Kick"), p); }},
    {"Fists", "fists while the hero attacks", false, AICharacterControl::kPush,
     [](AICharacterTest& t, const Person& p) {
         p.status->hp = G::hitPower;
         G::isAttack = true;
         AICharacterTest::Touch(t.Organ("fightingOrgan"), p);
     }},
    {"SolidFist", "a solid fist while the hero attacks", true, AICharacterControl::kPush,
     [](AICharacterTest& t, const Person& p) {
         p.status->hp = G::hitPower;
         G::isAttack = true;
         GameObject* fist = t.Organ("fightingOrgan", false);
         fist->transform().SetPosition(p.go->transform().position() + Vector3(0, 1.2f, -1));
         fist->GetComponent<Rigidbody>()->velocity = {0, 0, 3};
     }},
    {"KickAndAimInOneFrame", "two killers in one frame: the kick and the aim", false,
     AICharacterControl::kHardPush,
     [](AICharacterTest& t, const Person& p) {
         AICharacterTest::Touch(t.Organ("Kick"), p);
         p.status->hp = 0;
     }},
};
INSTANTIATE_TEST_SUITE_P(Killers, DeathTest, ::testing::ValuesIn(kKills),
                         [](const auto& info) { return std::string(info.param.id); });

// The hero's take-down holds its victim and empties its health at the end; meanwhile someone else is
// shot. The bystander's death is pushed and leaves the stealth flag up; the victim falls where it is
// held, without a push, and clears the flag for the next take-down.
TEST_F(AICharacterTest, ATakeDownKillsWithoutAPushAndClearsTheStealthFlagThatOtherDeathsLeaveAlone) {
    Person victim = Make(Role::Fighter, {0, 0, -1.5f});
    Person bystander = Make(Role::Other, {4, 0, 0}, false);
    auto* hold = GameObject::Create("Hold");
    hold->transform().SetParent(&hero.go->transform(), false);
    hold->transform().SetLocalPosition({0, 0, 0.8f});
    auto* stealth = hero.go->AddComponent<StealthControler>();
    stealth->victamPos.push_back(&hold->transform());
    scope.Frames(2);
    stealth->victam = victim.go;
    stealth->StealthBtnClick();
    ASSERT_TRUE(G::isStealthAttack);
    EXPECT_FALSE(victim.ai->enabled());

    bystander.status->hp = 0;
    ASSERT_TRUE(UntilDeath(bystander));
    EXPECT_NEAR(bystander.body->velocity.magnitude(), AICharacterControl::kPush, 0.3f);
    EXPECT_TRUE(G::isStealthAttack);

    scope.Seconds(1);
    stealth->EndOFStealth();
    ASSERT_TRUE(UntilDeath(victim, 12)) << "the routine watches a held victim's health";
    EXPECT_LT(victim.body->velocity.magnitude(), 0.5f);
    EXPECT_LT(victim.bone->velocity.magnitude(), 0.5f);
    EXPECT_FALSE(G::isStealthAttack);
    scope.Seconds(0.2f);
    EXPECT_EQ(level->currentKilled, 2);
    EXPECT_EQ(CountNamed("MoneyBag"), 3);  // the template and one copy each
}

}  // namespace
