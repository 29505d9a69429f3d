// The generated city's people on the real content: every placed person carries what its behaviour
// reads, every role is there, the ragdoll waits switched off, they stand and walk on the navmesh,
// the traffic manager puts pedestrians on the sidewalks and takes them away when the hero is far,
// and the first mission's two kills are to be had near the start.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TrafficManager.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "state/StatusInGame.h"
#include "support/CityScene.h"
#include "support/GameTest.h"
#include "weapons/MiniGunController.h"
#include "weapons/WeaponController.h"

namespace {

// Checks the people of the loaded city, both those placed in the scene and those the traffic
// manager adds. The fixture loads the city and steps one frame, and the tests then collect
// characters through People() and reach the hero through the game controller. The first test
// inspects components and references without advancing the game; the later ones let time pass and
// look at movement, cleanup and the mission's kill count. The constants here describe the street
// grid, and OffStreetLine measures against it to tell road, sidewalk and block apart.
constexpr float kPeriod = 54;     // block + street, as in tools/city/layout.json
// Both limits are distances from a street's centre line, so the sidewalk is the band from 7 to 11
// on either side of it.
constexpr float kHalfStreet = 7;  // the sidewalk runs from here...
constexpr float kBuildings = 11;  // ...to the buildings' fronts

// Distance from a coordinate to the nearest street centre line, which lies at a multiple of
// kPeriod. For v = 62, 62 / 54 rounds to 1, the line is at 54 and the result is 8; v = -100 rounds
// to -2, the line is at -108 and the result is 8 again. The result can't exceed 27, half a period.
float OffStreetLine(float v) { return std::fabs(v - std::round(v / kPeriod) * kPeriod); }

// The roles that must carry a weapon; the first test requires the launcher to be unset for the
// others.
bool IsGunman(CharacterAction a) {
    return a == CharacterAction::Shooter || a == CharacterAction::PoliceManStatic ||
           a == CharacterAction::PoliceMan;
}

class CityPeopleTest : public GameTest {
protected:
    CityPeopleTest() {
        problems = LoadCity();
        loaded = problems >= 0;
        scope.Frames(1);
    }
    ~CityPeopleTest() override { Assets::SetContentRoot(GP_SOURCE_DIR "/content"); }

    // Leaves out characters already marked for destruction, which a search can still find before
    // they are really gone. The pointers are raw, so collect them again after time has passed
    // rather than keep an old list.
    std::vector<AICharacterControl*> People() {
        std::vector<AICharacterControl*> out;
        for (AICharacterControl* ai : Object::FindObjectsOfType<AICharacterControl>())
            if (!ai->gameObject().destroyPending()) out.push_back(ai);
        return out;
    }
    Transform& Hero() { return *GameController::Instance->MainPlayer; }

    bool loaded = false;
    int problems = 0;
};

TEST_F(CityPeopleTest, EveryPersonCarriesWhatItsRoleNeedsWithItsRagdollSwitchedOff) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(problems, 0);
    // A set, so many people sharing a role count once when the number of roles is checked at the
    // end.
    std::set<CharacterAction> roles;
    const std::vector<AICharacterControl*> people = People();
    ASSERT_FALSE(people.empty());
    for (AICharacterControl* ai : people) {
        GameObject& go = ai->gameObject();
        SCOPED_TRACE(go.name);
        roles.insert(ai->charaterAction);
        // A scene root (a take-down holds the root of its back volume's hierarchy), tagged as the
        // guns, the camera and the blasts look for people.
        EXPECT_EQ(go.transform().parent(), nullptr);
        EXPECT_TRUE(go.CompareTag("Human") || go.CompareTag("Robot")) << go.tag;
        EXPECT_EQ(go.layer, 15);
        auto* body = go.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic);
        auto* capsule = go.GetComponent<CapsuleCollider>();
        ASSERT_NE(capsule, nullptr);
        EXPECT_TRUE(capsule->enabled() && capsule->isTrigger) << "a trigger while alive";
        auto* animator = go.GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_NE(animator->controller(), nullptr);
        EXPECT_NE(go.GetComponent<NavMeshAgent>(), nullptr);
        EXPECT_NE(go.GetComponent<ThirdPersonCharacter>(), nullptr);
        auto* status = go.GetComponent<StatusInGame>();
        ASSERT_NE(status, nullptr);
        EXPECT_GT(status->hp, 0);

        ASSERT_TRUE(ai->playerRoot);
        EXPECT_TRUE(ai->playerRoot->IsChildOf(go.transform()));
        EXPECT_FALSE(ai->deathSoundClips.empty());
        for (const auto& clip : ai->deathSoundClips) EXPECT_TRUE(clip);
        EXPECT_TRUE(ai->moneyBag);
        EXPECT_TRUE(ai->blood);
        ASSERT_TRUE(ai->audioSource);
        EXPECT_TRUE(ai->audioSource->clip) << "the voice the hands-up shout plays";
        if (IsGunman(ai->charaterAction)) {
            EXPECT_TRUE(ai->WeaponObj);
            // The search includes switched-off children. Finding a mini gun decides which of two
            // exclusive setups is expected: the mini gun with no launcher, or a launcher with at
            // least one weapon in its list.
            if (auto* miniGun = go.GetComponentInChildren<MiniGunController>(true)) {
                // A mini gunner: the mini gun in his hand does the shooting, no launcher.
                EXPECT_EQ(miniGun->parent.get(), ai);
                EXPECT_TRUE(miniGun->bullet);
                EXPECT_FALSE(ai->weapon);
            } else {
                ASSERT_TRUE(ai->weapon);
                EXPECT_FALSE(ai->weapon->WeaponLists.empty());
            }
        } else {
            EXPECT_FALSE(ai->weapon);
        }

        // The ragdoll: kinematic bodies with their solid colliders off, joined among themselves.
        const auto bones = ai->playerRoot->gameObject().GetComponentsInChildren<Rigidbody>(true);
        EXPECT_GE(bones.size(), 5u);
        for (Rigidbody* b : bones) EXPECT_TRUE(b->isKinematic) << b->gameObject().name;
        // Trigger colliders are skipped because only the solid ones would push against the world
        // while the person is alive.
        for (Collider* c : ai->playerRoot->gameObject().GetComponentsInChildren<Collider>(true))
            if (!c->isTrigger) {
                EXPECT_FALSE(c->enabled()) << c->gameObject().name;
            }
        for (CharacterJoint* j : ai->playerRoot->gameObject().GetComponentsInChildren<CharacterJoint>(true)) {
            ASSERT_TRUE(j->connectedBody) << j->gameObject().name;
            // A joint tied to a body outside this person would drag the ragdoll toward something
            // else once it is released.
            EXPECT_TRUE(j->connectedBody->transform().IsChildOf(go.transform()));
        }
        // The volume may sit anywhere below the person, so one tagged trigger among all the child
        // colliders is enough.
        bool back = false;
        for (Collider* c : go.GetComponentsInChildren<Collider>(true))
            back |= c->isTrigger && c->gameObject().CompareTag("StealthBack");
        EXPECT_TRUE(back) << "no take-down volume";
    }
    EXPECT_EQ(roles.size(), 7u) << "every role is in the city";

    // What a death leaves: a money pickup the hero's health behaviour takes.
    GameObject* bag = Object::Instantiate(people.front()->moneyBag, {0, 0, 0}, Quaternion::identity());
    // Makes a real copy of the first person's money bag, so the tag and collider are checked on
    // what a death would put in the world.
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->CompareTag("money"));
    auto* volume = bag->GetComponent<Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
}

TEST_F(CityPeopleTest, PeopleStandOnTheNavmeshAndTheWalkersWalk) {
    ASSERT_TRUE(loaded);
    // Keeps each walker with its starting position, to measure the distance covered after three
    // seconds. Dancers are left out even when their agent has a speed.
    std::vector<std::pair<AICharacterControl*, Vector3>> walkers;
    for (AICharacterControl* ai : People())
        if (ai->GetComponent<NavMeshAgent>()->speed > 0 && ai->charaterAction != CharacterAction::Dancer)
            walkers.push_back({ai, ai->transform().position()});
    ASSERT_FALSE(walkers.empty());
    scope.Seconds(3);
    int moved = 0;
    for (AICharacterControl* ai : People()) {
        SCOPED_TRACE(ai->gameObject().name);
        EXPECT_TRUE(ai->GetComponent<NavMeshAgent>()->isOnNavMesh());
        EXPECT_NEAR(ai->transform().position().y, 0.0f, 0.05f) << "stands on the street";
    }
    for (auto& [ai, from] : walkers) moved += Vector3::Distance(ai->transform().position(), from) > 1;
    // Integer division with a strict comparison asks for more than half: with 9 walkers 9 / 2 is
    // 4, so at least 5 must have moved over one unit.
    EXPECT_GT(moved, static_cast<int>(walkers.size()) / 2) << "most walkers are on their way somewhere";
}

TEST_F(CityPeopleTest, TrafficPedestriansStandOnTheSidewalkAndGoWhenTheHeroIsFar) {
    ASSERT_TRUE(loaded);
    TrafficManager& tm = *TrafficManager::Instance;
    // Switched off so that the manager doesn't add people by itself; from here on the test calls
    // SpawnHuman by hand.
    tm.SetEnabled(false);
    ASSERT_FALSE(tm.humans.empty());
    // Ref rather than a raw pointer, because the checks below rely on a reference to a destroyed
    // object testing false.
    std::vector<Ref<GameObject>> spawned;
    // SpawnHuman can return null, so up to 200 attempts are allowed for the 12 people wanted.
    for (int i = 0; i < 200 && static_cast<int>(spawned.size()) < 12; ++i)
        if (GameObject* man = tm.SpawnHuman()) spawned.push_back(man);
    ASSERT_EQ(spawned.size(), 12u);
    for (const Ref<GameObject>& man : spawned) {
        const Vector3 p = man->transform().position();
        SCOPED_TRACE(man->name + " at " + std::to_string(p.x) + ", " + std::to_string(p.z));
        EXPECT_NE(man->GetComponent<AICharacterControl>(), nullptr);
        const float dx = OffStreetLine(p.x), dz = OffStreetLine(p.z);
        // The smaller distance must reach 7, which keeps the person off the roads of both
        // directions. At (62, 20) the distances are 8 and 20, so the smaller is 8 and passes; at
        // (58, 20) it is 4, on the road.
        EXPECT_GE(std::min(dx, dz), kHalfStreet) << "off every road";
        // Only one of the two streets has to be near: (20, 20) is 20 from both lines and fails as
        // inside a block.
        EXPECT_LE(std::min(dx, dz), kBuildings) << "beside a street, not in a block";
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.1f, NavMesh::AllAreas)) << "on the navmesh";
    }
    scope.Frames(2);
    // Shows that they stay while the hero is still near, so their absence later can be put down to
    // his move.
    for (const Ref<GameObject>& man : spawned) EXPECT_TRUE(man);

    // The hero goes to the far corner of the city: each one's far-away cleanup takes it away.
    Hero().SetPosition({210, 0, 210});
    tm.SpawnHuman();
    scope.Frames(1);
    for (const Ref<GameObject>& man : spawned) EXPECT_FALSE(man);
    // The twelve must have left the manager's count too; the one allowed is the person the last
    // SpawnHuman call may have added.
    EXPECT_LE(tm.currentHumans, 1);
}

TEST_F(CityPeopleTest, TheFirstMissionsTwoKillsAreNearTheStart) {
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(LevelHandler::instance);
    ASSERT_EQ(LevelHandler::instance->totalHavetoKill, 2);
    const Vector3 start = Hero().position();
    // Anyone within 15 units of the hero's start counts, whatever the role.
    std::vector<AICharacterControl*> near;
    for (AICharacterControl* ai : People())
        if (Vector3::Distance(ai->transform().position(), start) < 15) near.push_back(ai);
    ASSERT_GE(near.size(), 2u) << "two people to fight within a few steps of the start";
    // Sets hp directly, so the mission must count the deaths themselves without any weapon being
    // fired. Exactly two are killed even if more people are near, to match the expected count.
    for (size_t k = 0; k < 2; ++k) near[k]->GetComponent<StatusInGame>()->hp = 0;
    scope.Seconds(1.5f);
    EXPECT_EQ(LevelHandler::instance->currentKilled, 2);
    EXPECT_TRUE(LevelManager::instance->isLevelComlete);
}

}  // namespace
