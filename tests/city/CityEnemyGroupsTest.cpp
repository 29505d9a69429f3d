// The generated city's enemy groups on the real content: each waits beside a street inside its
// trigger volume, a wave group switched off with its waves adding up to its members; the hero
// walking into the docks brings the gang out wave by wave as he kills them, and into the market the
// whole crew at once.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "city/AICharacterControl.h"
#include "city/EnemyActivater.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "state/StatusInGame.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

// Loads the whole generated city afresh for each test and follows named enemy groups through their
// trigger volumes. The constructor loads the scene and steps one frame; each test asserts the load
// before it looks a group up by name. One test only inspects the placed content, while the others
// put the hero into a volume, advance the game through scope and compare the members' states with
// a string. A changed position or hp is only data until scope runs, so a check made straight after
// it would still see the old state.
class CityEnemyGroupsTest : public GameTest {
protected:
    CityEnemyGroupsTest() {
        problems = LoadCity();
        // A negative result counts as no city at all; zero or more is a loaded city with that many
        // problems.
        loaded = problems >= 0;
        scope.Frames(1);
    }
    ~CityEnemyGroupsTest() override { Assets::SetContentRoot(GP_SOURCE_DIR "/content"); }

    EnemyActivater* Group(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<EnemyActivater>() : nullptr;
    }
    // '1' out and hunting, '0' waiting switched off, 'x' dead or gone.
    static std::string Out(const EnemyActivater& g) {
        // One character per member in list order, so a string's positions match the order in which
        // waves take members.
        std::string s;
        for (const auto& m : g.nearObjController) {
            if (!m || m->dead())
                s += 'x';
            else
                s += m->gameObject().activeSelf() && m->activeEnemy ? '1' : '0';
        }
        return s;
    }
    // Moves the hero in one step to the volume's x and z, and clears his velocity so that earlier
    // motion doesn't carry him out again.
    void WalkInto(const EnemyActivater& g) {
        Transform& hero = *GameController::Instance->MainPlayer;
        const Vector3 at = g.transform().position();
        hero.SetPosition({at.x, 0.05f, at.z});
        if (auto* body = hero.GetComponent<Rigidbody>()) body->velocity = Vector3::zero();
    }

    bool loaded = false;
    int problems = 0;
};

TEST_F(CityEnemyGroupsTest, GroupsWaitBesideTheStreetsInsideTheirTriggers) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(problems, 0);
    struct Case {
        const char* name;
        bool waves;
    } cases[] = {{"DocksGangTrigger", true}, {"RailYardGangTrigger", true}, {"MarketCrewTrigger", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyActivater* g = Group(c.name);
        ASSERT_NE(g, nullptr);
        auto* box = g->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(g->wavesOnTrigger, c.waves);
        ASSERT_FALSE(g->nearObjController.empty());
        int sum = 0;
        for (int n : g->enemiesPerWave) sum += n;
        // A wave group must account for each member: 3 + 4 + 2 covers nine. A group without waves
        // must add up to 0.
        EXPECT_EQ(sum, c.waves ? static_cast<int>(g->nearObjController.size()) : 0);
        const Vector3 centre = g->transform().position() + box->center;
        for (const auto& m : g->nearObjController) {
            ASSERT_TRUE(m);
            SCOPED_TRACE(m->gameObject().name);
            EXPECT_EQ(m->gameObject().activeSelf(), !c.waves);
            EXPECT_EQ(m->charaterAction, CharacterAction::PoliceManStatic);
            EXPECT_FALSE(m->activeEnemy);
            const Vector3 p = m->transform().position();
            // Strictly less than half the size on each side of the centre, so a member on the
            // volume's edge fails.
            EXPECT_LT(std::fabs(p.x - centre.x), box->size.x / 2);
            EXPECT_LT(std::fabs(p.z - centre.z), box->size.z / 2);
            NavMeshHit hit;
            EXPECT_TRUE(NavMesh::SamplePosition(p, hit, 0.3f, NavMesh::AllAreas)) << "on the navmesh";
        }
    }
}

TEST_F(CityEnemyGroupsTest, TheDocksGangComesOutWaveByWaveAsTheHeroKillsIt) {
    ASSERT_TRUE(loaded);
    EnemyActivater* g = Group("DocksGangTrigger");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->enemiesPerWave, (std::vector<int>{3, 4, 2}));
    WalkInto(*g);
    scope.Seconds(0.5f);
    EXPECT_EQ(Out(*g), "111000000");
    const std::string after[] = {"xxx111100", "xxxxxxx11", "xxxxxxxxx"};
    for (const std::string& expected : after) {
        SCOPED_TRACE(expected);
        // Waiting members are switched off and so are spared: the rounds kill three, then four,
        // then two. Members already dead may get hp 0 again, which changes nothing.
        for (const auto& m : g->nearObjController)
            if (m && m->gameObject().activeSelf()) m->GetComponent<StatusInGame>()->hp = 0;
        scope.Seconds(0.5f);
        EXPECT_EQ(Out(*g), expected);
    }
}

TEST_F(CityEnemyGroupsTest, TheMarketCrewTurnsOnTheHeroAllAtOnce) {
    ASSERT_TRUE(loaded);
    EnemyActivater* g = Group("MarketCrewTrigger");
    ASSERT_NE(g, nullptr);
    WalkInto(*g);
    scope.Seconds(0.5f);
    // The expected length comes from the group itself, so the crew may change size in the content.
    EXPECT_EQ(Out(*g), std::string(g->nearObjController.size(), '1'));
}

}  // namespace
