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
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/StealthControler.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {
using G = GlobalConstant;
using Role = CharacterAction;

// One person as the city's prefabs build it: a kinematic body with its own collider (a trigger unless
// asked otherwise), the pedestrian animator, agent, mover, health, and one ragdoll bone whose body is
// kinematic and whose collider is off while the person lives.
struct Person {
    // Make fills in everything but `agent`, which stays null when the person is built without one.
    // The prefab test sets `go` alone, so Touch must not come to depend on any other field.
    GameObject* go = nullptr;
    AICharacterControl* ai = nullptr;
    // After a death the plain `ai` pointer must no longer be followed; this reference is the one
    // DeathTest asks whether the behaviour still exists.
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

// Every test starts from the same scene: flat ground with a navmesh, the hero 3 m behind the
// origin, a game controller that leads to him, a level that counts kills, and one money bag to
// copy. People are added with Make and hit with Organ and Touch.
class AICharacterTest : public GameTest {
protected:
    AICharacterTest() {
        // Animator controllers, sounds and prefabs are loaded by relative path, so the root has to
        // be set before the first load.
        Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
        auto* ground = GameObject::Create("Ground");
        // The box is 1 high, so a centre at -0.5 puts its top at y = 0, the height at which people
        // and the hero are placed.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
        scope.Frames(1);
        // The mesh covers the static colliders present at this moment. Anything a test adds later,
        // such as the wide street of the prefab test, is not walkable.
        NavMesh::BuildFromStaticColliders();

        hero = rigs::MakeHero("Hero", {0, 0, -3});
        auto* gcObj = GameObject::Create("GameController");
        // The object is switched off before the controller is added, and the instance is set by
        // hand below; here the controller serves to lead people to the hero's transform.
        gcObj->SetActive(false);
        auto* gc = gcObj->AddComponent<GameController>();
        gc->MainPlayer = &hero.go->transform();
        GameController::Instance = gc;

        level = GameObject::Create("Level")->AddComponent<LevelHandler>();
        LevelHandler::instance = level;

        // An inactive template that each person made by Make copies when he dies. CountNamed
        // counts it although it is switched off, so one death gives 2 and two deaths give 3.
        bag = GameObject::Create("MoneyBag");
        bag->SetActive(false);
    }
    // Both instances are static and outlive the fixture, so they are cleared here; otherwise the
    // next test would start with pointers into this test's scene.
    ~AICharacterTest() override {
        GameController::Instance = nullptr;
        LevelHandler::instance = nullptr;
    }

    // Runs no frame itself, so a caller can still change the stopping distance, the dance or the
    // weapon before the behaviour's first frame. Without an agent the person stays where he is
    // put, which the vehicle and death tests need to measure impacts and pushes.
    Person Make(Role role, const Vector3& at, bool withAgent = true, bool solid = false) {
        Person p;
        p.go = GameObject::Create("Person");
        p.go->tag = "Human";
        p.go->transform().SetPosition(at);
        p.body = p.go->AddComponent<Rigidbody>();
        // Kinematic while alive. UntilDeath takes the change to dynamic as the sign of death, so
        // no test may clear this flag itself.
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
        // DeathTest expects the death to switch this collider on, so it has to start off for that
        // check to mean anything.
        p.boneCollider->SetEnabled(false);

        p.weaponObj = GameObject::Create("Gun");
        p.weaponObj->transform().SetParent(&p.go->transform(), false);
        p.weaponObj->SetActive(false);

        p.ai = p.go->AddComponent<AICharacterControl>();
        p.aiRef = p.ai;
        // The role, ragdoll root, bag and gun are assigned in the same frame in which the
        // behaviour is added, so they are in place before any frame runs.
        p.ai->charaterAction = role;
        p.ai->playerRoot = &hips->transform();
        p.ai->moneyBag.source = bag;
        p.ai->WeaponObj = p.weaponObj;
        return p;
    }

    // A gun the person fires through the gun system: a controller with one enemy launcher.
    static WeaponController* Arm(const Person& p) {
        auto* gun = GameObject::Create("Launcher");
        gun->transform().SetParent(&p.go->transform(), false);
        // The launcher sits 0.5 ahead of the body's axis while the capsule's radius is 0.3, so
        // shots start 0.2 outside the shooter's own collider.
        gun->transform().SetLocalPosition({0, 1.2f, 0.5f});
        gun->AddComponent<WeaponLauncher>()->isAIWeapon = true;
        auto* weapons = p.go->AddComponent<WeaponController>();
        p.ai->weapon = weapons;
        return weapons;
    }

public:
    // A volume of the hero's body (a fist's "fightingOrgan", the "Kick" volume) on a kinematic body,
    // parked out of the way until it is moved onto someone.
    GameObject* Organ(const std::string& tag, bool trigger = true) {
        // A trigger organ is kinematic and is placed by hand. A solid one (`trigger` false) is
        // dynamic, so it can be given a velocity and strike the person as a real collision.
        auto* organ = GameObject::Create(tag);
        organ->tag = tag;
        // At a height of 30 the organ is far from everyone, so creating it hits nobody.
        organ->transform().SetPosition({0, 30, 0});
        auto* body = organ->AddComponent<Rigidbody>();
        body->isKinematic = trigger;
        // Without gravity a solid fist flies level along its velocity instead of dropping below
        // the body it should strike.
        body->useGravity = false;
        auto* sphere = organ->AddComponent<SphereCollider>();
        sphere->radius = 0.15f;
        sphere->isTrigger = trigger;
        return organ;
    }

    static void Touch(GameObject* organ, const Person& p) {
        // 1.2 above the feet is inside the 1.8 high capsule. Nothing happens until the next frame
        // runs the physics, and the organ stays inside the person until the test moves it away.
        organ->transform().SetPosition(p.go->transform().position() + Vector3(0, 1.2f, 0));
    }

protected:
    static int DeadLines(const LogCapture& log) {
        int n = 0;
        // Adds 1 for each line that is exactly "dead"; longer lines containing the word do not
        // count. This is how DeathTest notices a death handled twice.
        for (const auto& line : log.Lines()) n += line.text == "dead";
        return n;
    }

    // Runs frames until the person's body has turned into a ragdoll (its death frame), at most `limit`.
    bool UntilDeath(const Person& p, int limit = 120) {
        // The check follows each single frame, so the caller gets control right at the death frame
        // and can read the push before gravity and the ground have changed the velocities much. Do
        // not run more frames per check.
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
    // The first destination is random, so the test checks what must hold for any choice: it lies
    // within 0.5 of a walkable point.
    const Vector3 first = p.agent->destination();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition(first, hit, 0.5f, NavMesh::AllAreas));
    scope.Seconds(3);
    // The distance asked for is small because the points are random: in 3 s he may have reached
    // one and turned back toward his start.
    EXPECT_GT(Vector3::Distance(p.go->transform().position(), Vector3(5, 0, 5)), 1.0f);

    // A destination off the mesh leaves no path: the next decision picks a walkable point again.
    p.agent->SetDestination({500, 0, 500});
    ASSERT_FALSE(p.agent->hasPath());
    // The new path comes with the person's next decision, not at once, so the test allows 0.15 s
    // for it.
    scope.Seconds(0.15f);
    EXPECT_TRUE(p.agent->hasPath());
    EXPECT_TRUE(NavMesh::SamplePosition(p.agent->destination(), hit, 0.5f, NavMesh::AllAreas));
}

TEST_F(AICharacterTest, APersonSwitchedOffAndOnAgainGoesOnDeciding) {
    Person p = Make(Role::Dancer, {0, 0, 0});
    scope.Seconds(0.3f);
    ASSERT_FLOAT_EQ(p.agent->speed, 0);
    p.go->SetActive(false);
    scope.Seconds(0.5f);
    p.go->SetActive(true);
    // The raised speed is a probe. A dancer's decisions hold his speed at 0, so finding 0 again a
    // moment later shows that the deciding resumed after the switch-off.
    p.agent->speed = 3.5f;
    scope.Seconds(0.3f);
    EXPECT_FLOAT_EQ(p.agent->speed, 0) << "the dance goes on";
}

TEST_F(AICharacterTest, ARandomLocationWithoutAnyWalkablePointNearIsTheWorldOrigin) {
    Person p = Make(Role::Other, {5, 0, 5}, false);
    // With no mesh, no sample can succeed, so the call has to take its fallback. The next test's
    // fixture builds a new mesh.
    NavMesh::SetNavMeshData(nullptr);
    EXPECT_EQ(p.ai->RandomNavmeshLocation(200), Vector3::zero());
    // The candidate point is kept even when no walkable point is found, and it lies within the
    // asked radius of the person, not of the world origin.
    EXPECT_LE(Vector3::Distance(p.ai->randomDirection, Vector3(5, 0, 5)), 200.0f);
}

// ---- provocation ---------------------------------------------------------------------------------

struct SplitCase {
    const char* id;
    float distance;  // from the hero, well within the shooter's stopping distance
    // True means bare hands, false means the gun. The expectations after the attack check all
    // follow from this one flag, so a case cannot ask for a mix of both.
    bool fists;
};

class CloseRangeTest : public AICharacterTest, public ::testing::WithParamInterface<SplitCase> {};

// Provoked and close, a Shooter fights bare-handed at `fightrangeDistance` (2) or less and shoots beyond.
TEST_P(CloseRangeTest, AProvokedShooterFightsWithinTheFightRangeAndShootsBeyondIt) {
    const SplitCase& c = GetParam();
    // The person stands at the origin, so moving the hero along z makes the distance between them
    // exactly the case's value.
    hero.go->transform().SetPosition({0, 0, -c.distance});
    Person p = Make(Role::Shooter, {0, 0, 0});
    // The farthest case is 4.0, so with 5 the hero is within the stopping distance every time, and
    // the choice between fists and gun depends on the fight range alone.
    p.agent->stoppingDistance = 5;
    Arm(p);
    scope.Frames(2);
    LogCapture log;
    p.ai->RunOnFire();  // gunfire nearby provokes a Shooter
    // Long enough for the provoked person to make his choice, draw the gun and land a shot; the
    // health check below relies on that hit.
    scope.Seconds(0.5f);
    ASSERT_TRUE(p.ai->isAttack);
    EXPECT_EQ(G::isEnemyFight, c.fists);
    EXPECT_EQ(p.anim->GetBool("StartFight"), c.fists);
    EXPECT_EQ(p.weaponObj->activeSelf(), !c.fists);
    EXPECT_EQ(p.anim->GetBool("weaponOn"), !c.fists);
    EXPECT_EQ(log.Has("shoot"), !c.fists);
    EXPECT_EQ(G::playerHealth < 100, !c.fists) << "the enemy's shots hit the hero";
}

// 1.8 and 2.3 lie on either side of the fight range of 2, so a changed limit or a reversed
// comparison shows up here; 1.2 and 4.0 cover the ranges away from the limit.
INSTANTIATE_TEST_SUITE_P(Distances, CloseRangeTest,
                         ::testing::Values(SplitCase{"Near", 1.2f, true}, SplitCase{"JustInside", 1.8f, true},
                                           SplitCase{"JustBeyond", 2.3f, false},
                                           SplitCase{"Far", 4.0f, false}),
                         [](const auto& info) { return std::string(info.param.id); });

struct HitCase {
    const char* id;
    Role role;
    bool heroAttacking;  // GlobalConstant::isAttack: the hero punches or kicks
    bool provoked;
    float speed;         // the agent's speed after the hit (3.5 before)
    const char* line;    // the debug line it writes, or null
    const char* animOn;  // an animator bool it raises, or null
    bool enemyFight;
};

// Each case is one person, one fist and one hit. The role and the hero's attack flag are what
// vary.
class HitReactionTest : public AICharacterTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitReactionTest, AFistOfTheAttackingHeroTakesHitPowerAndProvokesByRole) {
    const HitCase& c = GetParam();
    Person p = Make(c.role, {0, 0, 0});
    scope.Frames(2);
    LogCapture log;
    // The flag is raised before the fist touches, since it is read when the contact happens; a
    // fist that arrives while it is down costs nothing, as the last case shows.
    G::isAttack = c.heroAttacking;
    Touch(Organ("fightingOrgan"), p);
    // The fist rests inside him for three frames, yet the loss expected is a single `hitPower`: a
    // hit counts when the contact begins, not on each frame it lasts.
    scope.Frames(3);
    EXPECT_FLOAT_EQ(p.status->hp, c.heroAttacking ? 100 - G::hitPower : 100);
    EXPECT_EQ(p.ai->isAttack, c.provoked);
    EXPECT_FLOAT_EQ(p.agent->speed, c.speed);
    // A null entry means the case makes no claim; it does not demand that the line or the animator
    // bool be absent.
    if (c.line) {
        EXPECT_TRUE(log.Has(c.line)) << c.line;
    }
    if (c.animOn) {
        EXPECT_TRUE(p.anim->GetBool(c.animOn)) << c.animOn;
    }
    EXPECT_EQ(G::isEnemyFight, c.enemyFight);
    EXPECT_FALSE(p.ai->dead());
}

// Losing health and being provoked are separate. A static officer and an Other are hurt but do not
// react, a Runner is provoked yet runs at 7 without starting an enemy fight, and the remaining
// roles fight back.
INSTANTIATE_TEST_SUITE_P(
    Roles, HitReactionTest,
    ::testing::Values(
        HitCase{"Fighter", Role::Fighter, true, true, 3.5f, "isFighter", "isAttack", true},
        HitCase{"Runner", Role::Runner, true, true, 7, "RunAttack", "isRun", false},
        HitCase{"Shooter", Role::Shooter, true, true, 3.5f, nullptr, "isShooter", true},
        HitCase{"PoliceMan", Role::PoliceMan, true, true, 3.5f, nullptr, "isShooter", true},
        HitCase{"PoliceManStatic", Role::PoliceManStatic, true, false, 3.5f, nullptr, nullptr, false},
        HitCase{"Other", Role::Other, true, false, 3.5f, nullptr, nullptr, false},
        HitCase{"HeroNotAttacking", Role::Fighter, false, false, 3.5f, nullptr, nullptr, false}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(AICharacterTest, ADancerHitFightsBackAsAFighterAndWandersAgainAtSpeed7EightSecondsLater) {
    hero.go->transform().SetPosition({0, 0, -8});
    Person p = Make(Role::Dancer, {0, 0, 0});
    p.ai->danceBlend = 2;
    // Time for the dancer's first decisions, which start the dance and bring his speed from 3.5 to
    // 0.
    scope.Seconds(0.3f);
    EXPECT_TRUE(p.anim->GetBool("isDance"));
    EXPECT_FLOAT_EQ(p.anim->GetFloat("Dance"), 2);
    EXPECT_FLOAT_EQ(p.agent->speed, 0);

    LogCapture log;
    G::isAttack = true;
    GameObject* fist = Organ("fightingOrgan");
    Touch(fist, p);
    scope.Frames(2);
    // The fist is taken away and the attack flag lowered, so no second hit can provoke him again
    // while the 8 s run.
    fist->transform().SetPosition({0, 30, 0});
    G::isAttack = false;
    EXPECT_EQ(p.ai->charaterAction, Role::Fighter);
    EXPECT_TRUE(p.ai->isAttack);
    EXPECT_TRUE(p.anim->GetBool("isAttack"));
    EXPECT_FALSE(p.anim->GetBool("isDance"));
    EXPECT_TRUE(log.Has("isFighter"));

    // This wait ends a little before the 8 s mark, and the 0.6 s that follows takes the clock to
    // about 8.1 s, so the two checks enclose the moment he gives up.
    scope.Seconds(7.5f);
    EXPECT_TRUE(p.ai->isAttack) << "still fighting before 8 s";
    scope.Seconds(0.6f);
    EXPECT_FALSE(p.ai->isAttack);
    EXPECT_FALSE(p.anim->GetBool("isAttack"));
    EXPECT_FALSE(G::isEnemyFight);
    EXPECT_FLOAT_EQ(p.agent->speed, AICharacterControl::kRunSpeed);
    EXPECT_TRUE(p.agent->hasPath());
    EXPECT_TRUE(log.Has("isItcalling after"));
    // Several more decisions pass here. If he were still a Dancer, they would have brought his
    // speed back to 0.
    scope.Seconds(0.5f);
    EXPECT_EQ(p.ai->charaterAction, Role::Fighter) << "a Fighter for good: it no longer dances";
    EXPECT_FLOAT_EQ(p.agent->speed, AICharacterControl::kRunSpeed);
}

struct GunfireCase {
    const char* id;
    Role role;
    bool heroOnVehicle;
    bool policeAlert;
    float speed;   // 3.5 unchanged
    bool fleeing;  // "RunOnfire"
    bool provoked;
};

class GunfireTest : public AICharacterTest, public ::testing::WithParamInterface<GunfireCase> {};

TEST_P(GunfireTest, GunfireNearbyMakesFightersAndRunnersFleeAndShootersAndPoliceAttack) {
    const GunfireCase& c = GetParam();
    Person p = Make(c.role, {0, 0, 0});
    scope.Frames(2);
    G::isOnVehicle = c.heroOnVehicle;
    G::policeManActive = c.policeAlert;
    // The results are read right after the call with no frame between, so the reaction has to
    // happen inside RunOnFire and not at the next decision.
    p.ai->RunOnFire();
    EXPECT_FLOAT_EQ(p.agent->speed, c.speed);
    EXPECT_EQ(p.anim->GetBool("RunOnfire"), c.fleeing);
    EXPECT_EQ(p.ai->isAttack, c.provoked);
    EXPECT_EQ(p.anim->GetBool("isShooter"), c.provoked);
    if (c.provoked) {
        EXPECT_FALSE(p.agent->hasPath()) << "it drops its wandering path";
    }
}

// The hero driving keeps Fighters and Runners calm, and the police alert holds back a Shooter but
// not a PoliceMan. The Dancer's speed is 0 because his dance began in the two frames before the
// shot, not because of the gunfire.
INSTANTIATE_TEST_SUITE_P(
    Roles, GunfireTest,
    ::testing::Values(
        GunfireCase{"FighterFlees", Role::Fighter, false, false, 6, true, false},
        GunfireCase{"RunnerFlees", Role::Runner, false, false, 6, true, false},
        GunfireCase{"FighterStaysWhileTheHeroDrives", Role::Fighter, true, false, 3.5f, false, false},
        GunfireCase{"RunnerStaysWhileTheHeroDrives", Role::Runner, true, false, 3.5f, false, false},
        GunfireCase{"ShooterAttacks", Role::Shooter, false, false, 3.5f, false, true},
        GunfireCase{"ShooterIgnoresItUnderThePoliceAlert", Role::Shooter, false, true, 3.5f, false, false},
        GunfireCase{"PoliceManAttacksUnderThePoliceAlert", Role::PoliceMan, false, true, 3.5f, false, true},
        GunfireCase{"DancerKeepsDancing", Role::Dancer, false, false, 0, false, false}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_F(AICharacterTest, TheDeadIgnoreGunfire) {
    Person p = Make(Role::Runner, {0, 0, 0});
    scope.Frames(2);
    // Health is emptied and the gunfire reported within one frame, before the death itself can be
    // handled. It is therefore the empty health that makes him ignore the shot, not the missing
    // behaviour.
    p.status->hp = 0;
    p.ai->RunOnFire();
    EXPECT_FLOAT_EQ(p.agent->speed, 3.5f);
    EXPECT_FALSE(p.anim->GetBool("RunOnfire"));
}

// A static police officer stands until he is made an enemy; then he hunts the hero with his gun and
// follows him; when the game is over he goes back to wandering, as provoked shooters stop attacking.
TEST_F(AICharacterTest, AStaticPoliceOfficerHuntsOnceActiveAndStopsWhenTheGameIsOver) {
    hero.go->transform().SetPosition({0, 0, -10});
    Person cop = Make(Role::PoliceManStatic, {0, 0, 0});
    // A static officer starts with his agent off. The hunt has to switch it on by itself, which is
    // checked further down.
    cop.agent->SetEnabled(false);
    cop.agent->stoppingDistance = 3;
    Arm(cop);
    // He stands in the same scene so that one game over can be seen to stop both kinds of
    // attacker: the hunting officer and the provoked shooter.
    Person shooter = Make(Role::Shooter, {6, 0, 0});
    // Without `activeEnemy` half a second must change nothing; this is the baseline for the checks
    // after the flag is set.
    scope.Seconds(0.5f);
    EXPECT_FALSE(cop.ai->isPlayerInRange);
    EXPECT_FALSE(cop.agent->enabled());

    LogCapture log;
    cop.ai->activeEnemy = true;
    shooter.ai->RunOnFire();
    scope.Seconds(0.25f);
    EXPECT_TRUE(cop.ai->isPlayerInRange);
    EXPECT_TRUE(cop.agent->enabled());
    EXPECT_FLOAT_EQ(cop.agent->speed, AICharacterControl::kChaseSpeed);
    EXPECT_TRUE(cop.anim->GetBool("isShooter"));
    EXPECT_TRUE(log.Has("shoot"));
    scope.Seconds(1);
    // The hero stands still 10 m away, so a distance below 9.5 can only come from the officer
    // walking toward him.
    EXPECT_LT(Vector3::Distance(cop.go->transform().position(), hero.go->transform().position()), 9.5f)
        << "he goes after the hero";
    EXPECT_NEAR(cop.agent->destination().z, -10, 0.5f);

    // A single global flag ends the attacks. It is picked up at each person's next decision, hence
    // the quarter second before the checks.
    G::isGameOver = true;
    scope.Seconds(0.25f);
    EXPECT_FALSE(cop.ai->isPlayerInRange);
    EXPECT_TRUE(cop.anim->GetBool("onGameOver"));
    EXPECT_FALSE(shooter.ai->isAttack);
    EXPECT_TRUE(shooter.anim->GetBool("onGameOver"));
}

// A hunting officer shouts his hands-up within his stopping distance and stops once the hero is
// farther; an officer whose voice has no clip says so once.
TEST_F(AICharacterTest, AHuntingOfficerShoutsCloseToTheHeroAndStopsFartherAway) {
    ExpectErrors expected{"no hands-up shout"};
    hero.go->transform().SetPosition({0, 0, -2.5f});
    Person cop = Make(Role::PoliceMan, {0, 0, 0});
    cop.agent->stoppingDistance = 5;
    auto* voice = cop.go->AddComponent<AudioSource>();
    voice->clip = Assets::Load<AudioClip>("sounds/shout_1.wav");
    // The clip loops, so when the voice falls silent later it was stopped by the officer and did
    // not simply run out.
    voice->loop = true;
    cop.ai->audioSource = voice;
    // This officer is about 3.9 m from the hero (3 across, 2.5 along), inside his stopping
    // distance of 5, so he too reaches the point of shouting, but with no clip to play.
    Person mute = Make(Role::PoliceMan, {3, 0, 0});
    mute.agent->stoppingDistance = 5;
    mute.ai->audioSource = mute.go->AddComponent<AudioSource>();
    scope.Frames(2);
    cop.ai->RunOnFire();
    mute.ai->RunOnFire();
    scope.Seconds(0.5f);
    ASSERT_TRUE(cop.ai->isAttack);
    EXPECT_TRUE(voice->isPlaying());
    // 15 m is beyond the stopping distance of 5, so the officer changes from shouting to chasing.
    hero.go->transform().SetPosition({0, 0, -15});
    scope.Seconds(0.5f);
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_FLOAT_EQ(cop.agent->speed, AICharacterControl::kChaseSpeed) << "he follows the hero";
}

// ---- vehicles -----------------------------------------------------------------------------------

struct VehicleCase {
    const char* id;
    VehicleStatus driver;
    float speed;
    bool solidPerson;
    bool alert;  // the police alert and one step toward "KILL 100 PEOPLE"
};

class VehicleHitTest : public AICharacterTest, public ::testing::WithParamInterface<VehicleCase> {};

TEST_P(VehicleHitTest, OnlyTheHerosCarFasterThan4RaisesThePoliceAlertAndCountsTheKillAchievement) {
    const VehicleCase& c = GetParam();
    // The hero is moved aside to x = 8; his usual place at z = -3 lies on the car's path from z =
    // -5 to the person at the origin.
    hero.go->transform().SetPosition({8, 0, -3});
    Person p = Make(Role::Other, {0, 0, 0}, false, c.solidPerson);
    auto* car = GameObject::Create("Car");
    car->tag = "Vehicle";
    // The bottom of the box is level with the car's origin, so the car hovers 0.05 above the
    // ground and, without gravity, glides at its set speed with no friction to slow it.
    car->transform().SetPosition({0, 0.05f, -5});
    auto* body = car->AddComponent<Rigidbody>();
    body->mass = 1000;
    body->useGravity = false;
    auto* box = car->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.4f, 4};
    box->center = {0, 0.7f, 0};
    auto* driver = car->AddComponent<TrafficDriver>();
    driver->SetEnabled(false);  // only its status is read here
    driver->vehicleStatus = c.driver;
    scope.Frames(2);
    body->velocity = {0, 0, c.speed};
    // The car's front starts at z = -3 and the capsule's edge is at -0.3, a gap of 2.7 m. That
    // takes 0.27 s at a speed of 10 and 0.9 s at 3, so even the creeping car arrives in time, and
    // no alert there means the hit was ignored.
    scope.Seconds(1.5f);
    EXPECT_EQ(G::policeManActive, c.alert);
    EXPECT_EQ(Data::GetAchievementProgressData("KILL 100 PEOPLE"), c.alert ? 1 : 0);
    EXPECT_EQ(p.ai->isBigHit, c.alert);
    EXPECT_FLOAT_EQ(p.status->hp, 100) << "the impact itself costs no health";
}

// A trigger body and a solid body report a car in different ways, so the hero's car is tried on
// both. The other two cases change one condition each: who drives and how fast.
INSTANTIATE_TEST_SUITE_P(
    Cars, VehicleHitTest,
    ::testing::Values(VehicleCase{"HerosCarThroughATriggerBody", VehicleStatus::Player, 10, false, true},
                      VehicleCase{"HerosCarIntoASolidBody", VehicleStatus::Player, 10, true, true},
                      VehicleCase{"TrafficCar", VehicleStatus::AI, 10, false, false},
                      VehicleCase{"HerosCarCreeping", VehicleStatus::Player, 3, false, false}),
    [](const auto& info) { return std::string(info.param.id); });

// ---- death ----------------------------------------------------------------------------------------

struct KillCase {
    const char* id;
    const char* name;
    bool solid;  // the person's own collider
    float push;  // speed of each body at the death frame, away from the hero (0: none)
    // Called once, two frames after the person is made. It may only set things up; DeathTest then
    // runs the frames and allows 120 for the death to come.
    std::function<void(AICharacterTest&, const Person&)> kill;
};

class DeathTest : public AICharacterTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(DeathTest, EveryDeathIsOneKillOneMoneyBagAndARagdollPushedAwayFromTheHero) {
    const KillCase& c = GetParam();
    // Without an agent the person does not move by himself, so the velocities measured at the
    // death frame come from the push.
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
        // The direction is taken from each body's own position. With the hero at (0, 0, -3), the
        // body at the origin is pushed straight along z, while the hips at a height of 0.95 are
        // pushed partly upward, along about (0, 0.30, 0.95).
        const Vector3 away = (body->transform().position() - heroAt).normalized();
        if (c.push == 0) {
            EXPECT_LT(body->velocity.magnitude(), 0.5f) << c.name;
        } else {
            EXPECT_NEAR(Vector3::Dot(body->velocity, away), c.push, 0.3f) << c.name;
        }
    }
    // The clean-up does not have to finish in the death frame, so the removed behaviour, the kill
    // count and the bag are checked half a second later.
    scope.Seconds(0.5f);
    EXPECT_FALSE(static_cast<bool>(p.aiRef));  // the behaviour removed itself
    EXPECT_EQ(p.go->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_EQ(level->currentKilled, 1) << c.name;
    EXPECT_EQ(DeadLines(log), 1) << c.name;
    EXPECT_TRUE(log.Has("currentKilled :: 1"));
    EXPECT_EQ(CountNamed("MoneyBag"), 2) << c.name;  // the template and one copy
    // Together with the 0.5 s above, this makes 5.2 s since the death, just past the 5 s after
    // which the body is removed.
    scope.Seconds(4.7f);
    EXPECT_EQ(CountNamed("Person"), 0) << "the body is removed 5 s after the death";
}

// Each row kills in a different way but must pass the same checks: one kill, one bag, one "dead"
// line. The expected push is the hard one wherever a kick is involved and the ordinary one
// otherwise.
const KillCase kKills[] = {
    {"Aim", "health set to 0 (the camera's aim, a gun)", false, AICharacterControl::kPush,
     [](AICharacterTest&, const Person& p) { p.status->hp = 0; }},
    {"Kick", "the kick volume", false, AICharacterControl::kHardPush,
     [](AICharacterTest& t, const Person& p) { AICharacterTest::Touch(t.Organ("Kick"), p); }},
    {"Fists", "fists while the hero attacks", false, AICharacterControl::kPush,
     [](AICharacterTest& t, const Person& p) {
         // Health is lowered to exactly one punch, so a single hit brings it to 0; this also shows
         // that 0 itself is death, not just a value below it.
         p.status->hp = G::hitPower;
         G::isAttack = true;
         AICharacterTest::Touch(t.Organ("fightingOrgan"), p);
     }},
    {"SolidFist", "a solid fist while the hero attacks", true, AICharacterControl::kPush,
     [](AICharacterTest& t, const Person& p) {
         p.status->hp = G::hitPower;
         G::isAttack = true;
         GameObject* fist = t.Organ("fightingOrgan", false);
         // The fist starts 1 m away on the hero's side. Less the radii of 0.15 and 0.3, it has
         // 0.55 m to fly, about 0.18 s at a speed of 3, well within the frames allowed.
         fist->transform().SetPosition(p.go->transform().position() + Vector3(0, 1.2f, -1));
         fist->GetComponent<Rigidbody>()->velocity = {0, 0, 3};
     }},
    {"KickAndAimInOneFrame", "two killers in one frame: the kick and the aim", false,
     AICharacterControl::kHardPush,
     [](AICharacterTest& t, const Person& p) {
         // Touch only moves the volume, so the kick's contact and the empty health are both met in
         // the frame that follows. The death must still be handled once, with the kick's harder
         // push.
         AICharacterTest::Touch(t.Organ("Kick"), p);
         p.status->hp = 0;
     }},
};
// A kick takes 105 at once and is remembered: a later death from anything pushes 20, not 8.
TEST_F(AICharacterTest, AKickTakes105AndMakesTheLaterDeathPushHard) {
    Person p = Make(Role::Other, {0, 0, 0}, false);
    // 200 leaves 95 after the kick's 105, so he survives it; with the usual 100 he would die at
    // once and nothing could be said about a later death.
    p.status->hp = 200;
    scope.Frames(2);
    GameObject* kick = Organ("Kick");
    Touch(kick, p);
    scope.Frames(3);
    EXPECT_FLOAT_EQ(p.status->hp, 95);
    EXPECT_TRUE(p.ai->isBigHit);
    // The kick volume is removed, so the death a second later has another cause, and a hard push
    // can only come from the remembered kick.
    kick->transform().SetPosition({0, 30, 0});
    scope.Seconds(1);
    p.status->hp = 0;
    ASSERT_TRUE(UntilDeath(p));
    EXPECT_NEAR(p.body->velocity.magnitude(), AICharacterControl::kHardPush, 0.3f);
}

// The city's own fighter, as its prefab builds him: kicked to death he falls as a ragdoll onto the
// street, leaves the city's money bag and is gone 5 s later.
TEST_F(AICharacterTest, TheCitysFighterPrefabFallsAsARagdollAndLeavesItsMoneyBag) {
    auto* street = GameObject::Create("Street");  // a kick's push carries him far
    street->transform().SetPosition({0, -0.5f, 0});
    street->AddComponent<BoxCollider>()->size = {300, 1, 300};
    Prefab fighter;
    fighter.data = LoadPrefabData("prefabs/fighter.json");
    ASSERT_TRUE(fighter);
    GameObject* man = Object::Instantiate(fighter, {0, 0, 0}, Quaternion::identity());
    auto* hips = man->transform().Find("Hips");
    ASSERT_NE(hips, nullptr);
    scope.Seconds(0.5f);
    const float standing = hips->position().y;
    Person p;
    // Touch needs no more than the object, so a person built from the city's prefab can be hit
    // through an otherwise empty Person.
    p.go = man;
    Touch(Organ("Kick"), p);
    scope.Seconds(1.5f);
    EXPECT_LT(hips->position().y, standing - 0.3f) << "the hips are down";
    EXPECT_GT(hips->position().y, -0.5f) << "on the street, not through it";
    EXPECT_EQ(CountNamed("MoneyBag"), 2);  // ours, and the city's bag
    EXPECT_EQ(level->currentKilled, 1);
    // With the 1.5 s above, this is 5.5 s after the kick, beyond the 5 s for which a body stays.
    scope.Seconds(4);
    EXPECT_EQ(CountNamed("Fighter"), 0);
}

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
    // The victim is held 0.8 m in front of the hero, and being a child of the hero the hold point
    // follows him.
    hold->transform().SetLocalPosition({0, 0, 0.8f});
    auto* stealth = hero.go->AddComponent<StealthControler>();
    stealth->victamPos.push_back(&hold->transform());
    // These frames let the victim's own routine start before the take-down switches his behaviour
    // off; that routine is what later notices his empty health.
    scope.Frames(2);
    stealth->victam = victim.go;
    stealth->StealthBtnClick();
    ASSERT_TRUE(G::isStealthAttack);
    EXPECT_FALSE(victim.ai->enabled());

    // The bystander dies while the stealth flag is up. The flag belongs to the held victim, so
    // this death must be pushed as usual and must not clear it.
    bystander.status->hp = 0;
    ASSERT_TRUE(UntilDeath(bystander));
    EXPECT_NEAR(bystander.body->velocity.magnitude(), AICharacterControl::kPush, 0.3f);
    EXPECT_TRUE(G::isStealthAttack);

    scope.Seconds(1);
    stealth->EndOFStealth();
    // The limit is only 12 frames: the routine has to be still running although the behaviour is
    // disabled, not waiting to be started again.
    ASSERT_TRUE(UntilDeath(victim, 12)) << "the routine watches a held victim's health";
    EXPECT_LT(victim.body->velocity.magnitude(), 0.5f);
    EXPECT_LT(victim.bone->velocity.magnitude(), 0.5f);
    EXPECT_FALSE(G::isStealthAttack);
    scope.Seconds(0.2f);
    EXPECT_EQ(level->currentKilled, 2);
    EXPECT_EQ(CountNamed("MoneyBag"), 3);  // the template and one copy each
}

}  // namespace
