// Enemy groups: woken by the hero at their trigger volume, released wave by wave (and, fighting in
// waves by themselves, the next wave once the last of the one before is down); the single
// character's volume; the lighter walking character's charge; route markers, checkpoints and the
// back-and-forth mover.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "city/AICharacterControl.h"
#include "city/ActiveParentEnemy.h"
#include "city/EnemyActivater.h"
#include "city/MoveBetweenPoints.h"
#include "city/NavmeshController.h"
#include "city/NodeAssigneHandler.h"
#include "city/NodeCounter.h"
#include "city/Waypoint.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

using G = GlobalConstant;
using Role = CharacterAction;

// Something that walks into trigger volumes: a kinematic body with a small sphere, parked far away.
GameObject* Visitor(const std::string& tag) {
    auto* go = GameObject::Create(tag);
    go->tag = tag;
    go->transform().SetPosition({0, 1, -40});
    auto* body = go->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    go->AddComponent<SphereCollider>()->radius = 0.4f;
    return go;
}

class EnemyWavesTest : public GameTest {
protected:
    // A group of `size` members waiting with their objects switched off, and its trigger volume
    // around the origin.
    void MakeGroup(int size, std::vector<int> waves, bool byTrigger, Role role = Role::PoliceManStatic) {
        auto* go = GameObject::Create("EnemyGroup");
        go->AddComponent<BoxCollider>()->size = {8, 4, 8};
        go->GetComponent<BoxCollider>()->isTrigger = true;
        group = go->AddComponent<EnemyActivater>();
        group->enemiesPerWave = std::move(waves);
        group->wavesOnTrigger = byTrigger;
        for (int i = 0; i < size; ++i) {
            auto* m = GameObject::Create("Member" + std::to_string(i));
            m->transform().SetPosition({i * 2.0f - 8, 0, 30});
            m->AddComponent<StatusInGame>();
            auto* ai = m->AddComponent<AICharacterControl>();
            ai->charaterAction = role;
            m->SetActive(false);
            members.push_back(ai);
            group->nearObjController.push_back(ai);
        }
    }

    // Which members are out: object on and hunting. '1' out, '0' waiting, 'x' dead or gone.
    std::string Out() const {
        std::string s;
        for (const auto& m : members) {
            if (!m || m->dead())
                s += 'x';
            else
                s += m->gameObject().activeSelf() && m->activeEnemy ? '1' : '0';
        }
        return s;
    }

    void Kill(int i) { members[static_cast<size_t>(i)]->GetComponent<StatusInGame>()->hp = 0; }

    static void Enter(GameObject* visitor) { visitor->transform().SetPosition({0, 1, 0}); }
    static void Leave(GameObject* visitor) { visitor->transform().SetPosition({0, 1, -40}); }

    EnemyActivater* group = nullptr;
    std::vector<Ref<AICharacterControl>> members;
};

// ---- waves --------------------------------------------------------------------------------------

// Every entry releases its members, the last one too; past the last entry (or with the group all out)
// a call releases nobody and reads nothing beyond the list, while the wave number still counts on.
TEST_F(EnemyWavesTest, EachWaveCallReleasesTheNextEntrysMembersAndNothingAfterTheLast) {
    struct Case {
        int size;
        std::vector<int> waves;
        std::vector<std::string> afterCall;  // Out() after each call
    } cases[] = {
        {9, {3, 4, 2}, {"111000000", "111111100", "111111111", "111111111"}},
        {10, {3, 4, 2}, {"1110000000", "1111111000", "1111111110", "1111111110", "1111111110"}},
        {4, {3, 4, 2}, {"1110", "1111", "1111"}},  // a wave longer than what is left
        {3, {}, {"000", "000"}},
        {3, {0, 2}, {"000", "110", "110"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        MakeGroup(c.size, c.waves, false, Role::Fighter);
        scope.Frames(1);
        int wave = 1;
        for (const std::string& expected : c.afterCall) {
            group->EnemyWaveCaller();
            scope.Frames(1);
            EXPECT_EQ(Out(), expected);
            if (group->totalActivedEnemy < c.size) {
                EXPECT_EQ(group->currentWave, ++wave);
            }
        }
        EXPECT_EQ(group->totalActivedEnemy, group->currentActivatedEnemy);
        // Released by a wave, the members keep their role: the scene gives them one that hunts.
        for (const auto& m : members)
            if (m) {
                EXPECT_EQ(m->charaterAction, Role::Fighter);
            }
        for (const auto& m : members)
            if (m) Object::Destroy(&m->gameObject());
        Object::Destroy(&group->gameObject());
        members.clear();
        scope.Frames(1);
    }
}

TEST_F(EnemyWavesTest, TheTotalOfTheWavesSoFarNeverReadsPastTheList) {
    MakeGroup(0, {3, 4, 2}, false);
    LogCapture log;
    struct Case {
        int wave, total;
    } cases[] = {{0, 0}, {1, 3}, {2, 7}, {3, 9}, {4, 9}, {50, 9}};
    for (const Case& c : cases) {
        group->currentWave = c.wave;
        EXPECT_EQ(group->TotalWavesKilledEnemy(), c.total) << c.wave;
        EXPECT_EQ(group->total, c.total);
    }
    EXPECT_TRUE(log.Has("currentWave :: 50"));
}

// Fighting in waves by itself: the hero's first entry brings the first wave only, and each next wave
// comes when the last member of the ones before is down, not a member earlier.
TEST_F(EnemyWavesTest, TheNextWaveComesWhenTheLastEnemyOfTheOneBeforeIsDown) {
    MakeGroup(9, {3, 4, 2}, true);
    GameObject* hero = Visitor("Player");
    scope.Frames(2);
    EXPECT_EQ(Out(), "000000000");

    Enter(hero);
    scope.Frames(3);
    EXPECT_TRUE(group->wavesStarted());
    EXPECT_EQ(Out(), "111000000");
    // Walking out and in again wakes nobody else.
    Leave(hero);
    scope.Frames(3);
    Enter(hero);
    scope.Frames(3);
    EXPECT_EQ(Out(), "111000000");

    struct Step {
        std::vector<int> kill;
        std::string after;
    } steps[] = {
        {{0, 2}, "x1x000000"},     // one of the first wave still up: nobody new
        {{1}, "xxx111100"},        // the last of it down: the second wave
        {{3, 4, 5}, "xxxxxx100"},  // one of the second still up
        {{6}, "xxxxxxx11"},        // the last wave, the last entry's two
        {{7, 8}, "xxxxxxxxx"},     // and nobody after them
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        for (int i : s.kill) Kill(i);
        scope.Seconds(0.5f);
        EXPECT_EQ(Out(), s.after);
    }
    EXPECT_EQ(group->totalActivedEnemy, 9);
    EXPECT_EQ(group->currentWave, 4);
}

// ---- the group's trigger ------------------------------------------------------------------------

TEST_F(EnemyWavesTest, TheHeroAtTheTriggerTurnsTheWholeGroupAgainstHim) {
    struct Case {
        const char* tag;
        VehicleStatus driver;  // for a visitor carrying a traffic driver
        bool withDriver;
        std::string out;    // members out (object on and hunting)
        bool hunting;       // every member's activeEnemy
        bool policeStatic;  // every member's role turned PoliceManStatic
        bool line;          // "call in trigger no of time"
    } cases[] = {
        {"Player", VehicleStatus::AI, false, "1111", true, true, true},
        {"P_Vehicle", VehicleStatus::AI, false, "1111", true, true, true},
        {"Vehicle", VehicleStatus::Player, true, "0000", true, false, false},  // on a bike
        {"Vehicle", VehicleStatus::AI, true, "0000", false, false, false},     // traffic
        {"Human", VehicleStatus::AI, false, "0000", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.withDriver ? " with driver" : ""));
        MakeGroup(4, {2, 2}, false, Role::Fighter);
        GameObject* visitor = Visitor(c.tag);
        if (c.withDriver) {
            auto* driver = visitor->AddComponent<TrafficDriver>();
            driver->SetEnabled(false);  // only its status is read here
            driver->vehicleStatus = c.driver;
        }
        scope.Frames(2);
        LogCapture log;
        Enter(visitor);
        scope.Frames(3);
        EXPECT_EQ(Out(), c.out);
        for (const auto& m : members) {
            EXPECT_EQ(m->activeEnemy, c.hunting);
            EXPECT_EQ(m->charaterAction, c.policeStatic ? Role::PoliceManStatic : Role::Fighter);
        }
        EXPECT_EQ(log.Has("call in trigger no of time"), c.line);
        for (const auto& m : members) Object::Destroy(&m->gameObject());
        Object::Destroy(&group->gameObject());
        Object::Destroy(visitor);
        members.clear();
        scope.Frames(1);
    }
}

// Woken once: the members the hunt has killed stay dead when the hero comes back, the others go on.
TEST_F(EnemyWavesTest, ComingBackToTheTriggerLeavesTheDeadDeadAndAnEmptyGroupIgnoresIt) {
    MakeGroup(3, {3}, false);
    GameObject* hero = Visitor("Player");
    scope.Frames(2);
    Enter(hero);
    scope.Frames(3);
    EXPECT_EQ(Out(), "111");
    Kill(1);
    scope.Seconds(0.5f);
    Leave(hero);
    scope.Frames(3);
    Enter(hero);
    scope.Frames(3);
    EXPECT_EQ(Out(), "1x1");

    LogCapture log;
    group->nearObjController.clear();
    Leave(hero);
    scope.Frames(3);
    Enter(hero);
    scope.Frames(3);
    EXPECT_FALSE(log.Has("call in trigger no of time"));
}

TEST_F(EnemyWavesTest, ACharactersOwnVolumeTurnsItAgainstTheHeroOnly) {
    struct Case {
        const char* tag;
        bool turned;
    } cases[] = {{"Player", true}, {"Human", false}, {"P_Vehicle", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        auto* person = GameObject::Create("Person");
        auto* ai = person->AddComponent<AICharacterControl>();
        ai->charaterAction = Role::Dancer;
        auto* volume = GameObject::Create("PersonVolume");
        auto* box = volume->AddComponent<BoxCollider>();
        box->size = {4, 4, 4};
        box->isTrigger = true;
        volume->AddComponent<ActiveParentEnemy>()->parent = ai;
        GameObject* visitor = Visitor(c.tag);
        scope.Frames(2);
        LogCapture log;
        Enter(visitor);
        scope.Frames(3);
        EXPECT_TRUE(log.Has("triggered"));
        EXPECT_EQ(log.Has("triggered with player"), c.turned);
        EXPECT_EQ(ai->activeEnemy, c.turned);
        EXPECT_EQ(ai->charaterAction, c.turned ? Role::PoliceManStatic : Role::Dancer);
        Object::Destroy(person);
        Object::Destroy(volume);
        Object::Destroy(visitor);
        scope.Frames(1);
    }
}

// ---- the lighter walking character ----------------------------------------------------------------

class NavmeshControllerTest : public GameTest {
protected:
    NavmeshControllerTest() {
        auto* ground = GameObject::Create("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
        scope.Frames(1);
        NavMesh::BuildFromStaticColliders();
        hero = GameObject::Create("Hero");
        hero->transform().SetPosition({12, 0, 12});
        walker = GameObject::Create("Walker");
        agent = walker->AddComponent<NavMeshAgent>();
        agent->speed = 3;
        anim = walker->AddComponent<Animator>();
        auto* body = walker->AddComponent<Rigidbody>();
        body->isKinematic = true;
        auto* box = walker->AddComponent<BoxCollider>();
        box->size = {0.6f, 1.8f, 0.6f};
        box->center = {0, 0.9f, 0};
        box->isTrigger = true;
        ai = walker->AddComponent<NavmeshController>();
        ai->player = &hero->transform();
    }
    GameObject* hero;
    GameObject* walker;
    NavMeshAgent* agent;
    Animator* anim;
    NavmeshController* ai;
};

TEST_F(NavmeshControllerTest, StandingStillItWalksOnceToANearbyPointAndAHitSendsItAtTheHero) {
    scope.Frames(1);
    ASSERT_TRUE(agent->hasPath());
    const Vector3 first = agent->destination();
    EXPECT_LE(Vector3::Distance(first, Vector3::zero()), 2 * NavmeshController::kWanderRadius);
    scope.Seconds(1);
    EXPECT_EQ(agent->destination(), first);  // once: no new point while it walks

    GameObject* fist = Visitor("fightingOrgan");
    fist->GetComponent<SphereCollider>()->isTrigger = true;
    struct Step {
        bool heroAttacks;
        bool charging;
    } steps[] = {{false, false}, {true, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.heroAttacks);
        G::isAttack = s.heroAttacks;
        fist->transform().SetPosition(walker->transform().position() + Vector3(0, 1, 0));
        scope.Frames(3);
        EXPECT_EQ(ai->isAttack, s.charging);
        EXPECT_EQ(Vector3::Distance(agent->destination(), hero->transform().position()) < 0.5f, s.charging);
        fist->transform().SetPosition({0, 1, -40});
        scope.Frames(2);
    }
    EXPECT_TRUE(anim->GetBool("isAttack"));
    EXPECT_FALSE(anim->GetBool("isRun"));
    const float before = Vector3::Distance(walker->transform().position(), hero->transform().position());
    scope.Seconds(2);
    EXPECT_LT(Vector3::Distance(walker->transform().position(), hero->transform().position()), before - 3);
}

// ---- route markers, checkpoints, the mover -----------------------------------------------------------

TEST_F(EnemyWavesTest, RouteMarkersHideOnStart) {
    auto* marker = GameObject::Create("Marker");
    auto* shown = marker->AddComponent<MeshRenderer>();
    marker->AddComponent<Waypoint>();
    GameObject::Create("BareMarker")->AddComponent<Waypoint>();  // nothing to hide, nothing to report
    EXPECT_TRUE(shown->enabled());
    scope.Frames(1);
    EXPECT_FALSE(shown->enabled());
}

TEST_F(EnemyWavesTest, EachCheckpointGetsTheRoadNodeOfItsPlace) {
    struct Case {
        int nodes, counters;
        std::vector<std::string> errors;
    } cases[] = {
        {3, 3, {}},
        {3, 4, {}},  // a spare checkpoint keeps no node
        {3, 2, {"node 2 has no checkpoint"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counters);
        ExpectErrors expected(c.errors);
        auto* track = GameObject::Create("Track");
        auto* handler = track->AddComponent<NodeAssigneHandler>();
        std::vector<RoadNode*> nodes;
        std::vector<NodeCounter*> counters;
        for (int i = 0; i < c.nodes; ++i) {
            nodes.push_back(GameObject::Create("Node" + std::to_string(i))->AddComponent<RoadNode>());
            handler->nodes.push_back(nodes.back());
        }
        for (int i = 0; i < c.counters; ++i) {
            counters.push_back(GameObject::Create("Check" + std::to_string(i))->AddComponent<NodeCounter>());
            counters.back()->CheckPointNum = i + 1;
            handler->nodeCounters.push_back(counters.back());
        }
        scope.Frames(1);
        for (int i = 0; i < c.counters; ++i) {
            EXPECT_EQ(counters[static_cast<size_t>(i)]->CheckPointNum, i + 1);
            EXPECT_EQ(counters[static_cast<size_t>(i)]->node.get(),
                      i < c.nodes ? nodes[static_cast<size_t>(i)] : nullptr)
                << i;
        }
        Object::Destroy(track);
        for (auto* n : nodes) Object::Destroy(&n->gameObject());
        for (auto* k : counters) Object::Destroy(&k->gameObject());
        scope.Frames(1);
    }
}

// Back and forth between x = -4 and 4 whichever way its right axis points, and from outside the
// bounds first toward them.
TEST_F(EnemyWavesTest, TheMoverGoesBackAndForthBetweenTheBounds) {
    struct Case {
        float x, yaw;
    } cases[] = {{0, 0}, {0, 180}, {2, 30}, {10, 0}, {-9, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE("x " + std::to_string(c.x) + " yaw " + std::to_string(c.yaw));
        auto* go = GameObject::Create("Platform");
        go->transform().SetPosition({c.x, 0, 5});
        go->transform().SetRotation(Quaternion::Euler(0, c.yaw, 0));
        go->AddComponent<MoveBetweenPoints>();
        float lo = 1e9f, hi = -1e9f;
        scope.Frames(300);  // long enough to come in from outside
        for (int i = 0; i < 400; ++i) {
            scope.Frames(1);
            const float x = go->transform().position().x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        EXPECT_NEAR(lo, MoveBetweenPoints::kLeft, 0.15f);
        EXPECT_NEAR(hi, MoveBetweenPoints::kRight, 0.15f);
        Object::Destroy(go);
        scope.Frames(1);
    }
}

}  // namespace
