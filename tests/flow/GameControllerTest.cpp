/*
 * Runs the gameplay bootstrap on a small scene written as JSON into a temporary content directory,
 * so that each test controls what the controller finds. A test sets the stored data and the static
 * level and spawn indices first, then enters the scene, which loads it and runs one frame, and
 * then reads the result from the scene's objects. Those statics outlive a scene load, which is
 * what lets a test complete a level and enter again to see the next visit. The probe behaviour
 * records the mode seen during start.
 */
#include <gtest/gtest.h>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "state/Data.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

// Records the mode every behaviour of the scene would see on start.
class ModeProbe : public Behaviour {
    GP_OBJECT(ModeProbe, Behaviour)
public:
    // Static, because the probe itself is made anew by each scene load; the fixture clears the
    // list before every test.
    static inline std::vector<int> seen;
    void Start() override { seen.push_back(GlobalConstant::Mode); }
};
GP_REGISTER_ORDER(ModeProbe, -5000)  // runs before the bootstrap wherever order would matter

namespace {
// A small gameplay scene: two heroes, three spawn points, the objects the bootstrap switches on,
// and ten levels.
std::string GameplayScene(int levelKills = 1) {
    // Each level object is written with a leading comma, as it follows the manager in the object
    // list, while the references form an array of their own and take a comma only from the second
    // on. Every level needs levelKills kills and no destroyed cars to complete.
    std::string levels, levelRefs;
    for (int i = 0; i < 10; ++i) {
        levels += R"(, {"id": "lv)" + std::to_string(i) + R"(", "name": "Level)" + std::to_string(i) +
                  R"(", "parent": "lm", "components": [{"type": "LevelHandler", "totalHavetoKill": )" +
                  std::to_string(levelKills) + R"(, "totalCarHaveToDestroy": 0}]})";
        levelRefs += std::string(i ? ", " : "") + R"({"ref": "lv)" + std::to_string(i) +
                     R"(", "component": "LevelHandler"})";
    }
    // Both heroes and the objects to be switched on begin inactive, so finding one active proves
    // that the bootstrap did it. First sits under Points and Guide under HUD, so these need their
    // parents on too. The first hero's body has no gravity, which keeps the hero exactly where the
    // spawn or a lift put it.
    return R"({"objects": [
      {"id": "probe", "name": "Probe", "components": [{"type": "ModeProbe"}]},
      {"id": "h0", "name": "Hero", "tag": "Player", "active": false, "components": [{"type": "Rigidbody", "useGravity": false}]},
      {"id": "h1", "name": "Robot", "tag": "Player", "active": false},
      {"id": "s0", "name": "Spawn0", "transform": {"position": [1, 0, 2]}},
      {"id": "s1", "name": "Spawn1", "transform": {"position": [10, 0, 20]}},
      {"id": "s2", "name": "Spawn2", "transform": {"position": [30, 0, 40]}},
      {"id": "city", "name": "City", "active": false},
      {"id": "hud", "name": "HUD", "active": false},
      {"id": "guide", "name": "Guide", "parent": "hud", "active": false},
      {"id": "done", "name": "Done", "parent": "hud", "active": false},
      {"id": "ai", "name": "AI", "active": false},
      {"id": "points", "name": "Points", "active": false},
      {"id": "first", "name": "First", "parent": "points", "active": false},
      {"id": "rig", "name": "Rig", "active": false},
      {"id": "race", "name": "RaceHUD", "active": false},
      {"id": "gc", "name": "GameController", "components": [{"type": "GameController",
        "player": [{"ref": "h0"}, {"ref": "h1"}],
        "openWorldHandler": {"enviorment": {"ref": "city"}, "playerPos": {"ref": "s0", "component": "Transform"},
                             "AIControl": {"ref": "ai"}, "firstPoint": {"ref": "first"}},
        "racingModeHandler": {"gamePlayUI": {"ref": "race"}}, "Canvas_": {"ref": "hud"}, "camera": {"ref": "rig"}, "GamePoints": {"ref": "points"}, "guidBtn": {"ref": "guide"},
        "playerPositions": [{"ref": "s0", "component": "Transform"}, {"ref": "s1", "component": "Transform"},
                            {"ref": "s2", "component": "Transform"}]}]},
      {"id": "lm", "name": "LevelManager", "components": [{"type": "LevelManager", "levels": [)" +
           levelRefs + R"(], "CompletePanel": {"ref": "done"}}]})" + levels + "]}";
}

class GameControllerTest : public GameTest {
protected:
    GameControllerTest() {
        content.Write("scenes/gameplay.json", GameplayScene());
        content.Write("scenes/menu.json", R"({"objects": []})");
        SceneManager::SetBuildList(
            {{"Menu", "scenes/menu.json"}, {"Gameplay Openworld", "scenes/gameplay.json"}});
        ModeProbe::seen.clear();
        // These indices are static and would carry over from another test, so they are cleared
        // here and again in the destructor.
        GameController::currentPlayerPos = 0;
        LevelManager::currentLevel = 0;
    }
    ~GameControllerTest() override {
        GameController::currentPlayerPos = 0;
        LevelManager::currentLevel = 0;
    }
    // After the load, one frame is run so that the scene's Start methods have been called. The
    // helper returns void because ASSERT_TRUE may only be used in such a function.
    void Enter() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay Openworld"));
        scope.Frames(1);
    }
    // Looked up on every call, so it gives the current scene's controller after a second Enter.
    GameController& gc() { return *GameController::Instance; }
    ContentDir content;
};
}  // namespace

TEST_F(GameControllerTest, EveryStartInTheSceneSeesModeSix) {
    // A mode left over from elsewhere; the probe must see 6 all the same.
    GlobalConstant::Mode = 4;
    Enter();
    ASSERT_EQ(ModeProbe::seen.size(), 1u);
    EXPECT_EQ(ModeProbe::seen[0], 6);
    EXPECT_TRUE(GlobalConstant::haveMiniGun);
}

TEST_F(GameControllerTest, StartSwitchesOnTheOpenWorld) {
    // Leftovers of an earlier game, which the start must clear.
    GlobalConstant::isGameSuccess = true;
    GlobalConstant::totalKill = 4;
    Enter();
    // Find passes over inactive objects, which is why a name found here means switched on, and why
    // Robot, though in the scene, is not found.
    for (const char* name : {"City", "HUD", "Guide", "AI", "Points", "First", "Rig", "Hero"})
        EXPECT_TRUE(GameObject::Find(name)) << name;
    EXPECT_FALSE(GameObject::Find("Robot"));
    EXPECT_EQ(gc().MainPlayer->position(), Vector3(1, 0, 2));
    EXPECT_EQ(gc().CompleteScene.get(), GameObject::Find("City"));
    EXPECT_FALSE(GlobalConstant::isGameSuccess);
    EXPECT_EQ(GlobalConstant::totalKill, 0);
}

TEST_F(GameControllerTest, TheOneTimeGrantReplacesTheBalanceOnlyOnce) {
    Data::SetCoins(50);  // a video watched in the menu before the first entry
    Enter();
    // The grant replaces the 50 coins and does not add to them: 500, not 550. On the second entry
    // the stored flag is set, so the 70 stay.
    EXPECT_EQ(Data::GetCoins(), 500);
    EXPECT_TRUE(Data::GetMoneyReceivedOneTime());
    Data::SetCoins(70);
    Enter();
    EXPECT_EQ(Data::GetCoins(), 70);
}

TEST_F(GameControllerTest, SelectedCharacterAndSpawnIndexPickTheHeroAndPlace) {
    struct Case {
        int character;
        int spawn;
        const char* hero;
        Vector3 at;
    } cases[] = {
        {1, 2, "Robot", {30, 0, 40}},
        {0, 1, "Hero", {10, 0, 20}},
        {0, 7, "Hero", {1, 0, 2}},  // an index outside playerPositions leaves the scene's spawn point
    };
    // Each round loads the scene again, so the hero and place chosen by the row before cannot leak
    // into this one.
    for (auto& c : cases) {
        Data::SetSelectedCharacter(c.character);
        GameController::currentPlayerPos = c.spawn;
        Enter();
        ASSERT_TRUE(gc().playerObj) << c.hero;
        EXPECT_EQ(gc().playerObj->name, c.hero);
        EXPECT_EQ(gc().MainPlayer->position(), c.at) << c.hero << " at spawn " << c.spawn;
    }
}

TEST_F(GameControllerTest, AnUnknownCharacterFallsBackToTheFirstHeroWithAnError) {
    ExpectErrors expected{"no hero for selected character 5"};
    LogCapture log;
    Data::SetSelectedCharacter(5);
    Enter();
    EXPECT_EQ(gc().playerObj->name, "Hero");
    EXPECT_GE(log.ErrorCount(), 1);
}

TEST_F(GameControllerTest, RTwiceWithinTwoSecondsLiftsOnceThenAgainAfterTheReset) {
    Enter();
    Transform& hero = *gc().MainPlayer;
    TapKey(KeyCode::R);
    // A lift adds 5 to y and 0.5 to z: from the spawn (1, 0, 2) to (1, 5, 2.5).
    EXPECT_EQ(hero.position(), Vector3(1, 5, 2.5f));
    scope.Seconds(1.0f);
    // One second after the first press the lock still holds, so this press must not move the hero.
    TapKey(KeyCode::R);
    EXPECT_EQ(hero.position(), Vector3(1, 5, 2.5f));
    scope.Seconds(1.1f);  // the first ResetTimer has run and cancelled the second one
    EXPECT_TRUE(gc().timecheck);
    TapKey(KeyCode::R);
    EXPECT_EQ(hero.position(), Vector3(1, 10, 3.0f));
}

TEST_F(GameControllerTest, CompletingLevelNineWrapsToZeroAndSetsTheNextSpawn) {
    LevelManager::currentLevel = 9;
    Enter();
    ASSERT_TRUE(LevelHandler::instance);
    EXPECT_EQ(LevelHandler::instance->gameObject().name, "Level9");
    EXPECT_FALSE(GameObject::Find("Level0"));
    // One kill meets the scene's requirement of one, with no cars to destroy, so the next frame
    // completes the level. The step from 9 goes to 0, since there are ten levels, and the spawn
    // index follows it.
    LevelHandler::instance->currentKilled = 1;
    scope.Frames(1);
    EXPECT_EQ(LevelManager::currentLevel, 0);
    EXPECT_EQ(GameController::currentPlayerPos, 0);
    // The level counts as complete at once, but its panel comes on only about a second later.
    EXPECT_FALSE(GameObject::Find("Done"));
    scope.Seconds(1.05f);
    EXPECT_TRUE(GameObject::Find("Done"));
}

TEST_F(GameControllerTest, ALevelCompletesOnceAndMovesTheNextVisitsSpawn) {
    Enter();
    LevelHandler::instance->currentKilled = 1;
    // Three frames with the goal still met: if completion ran in each of them, the level would
    // stand at 3 and not at 1.
    scope.Frames(3);
    EXPECT_EQ(LevelManager::currentLevel, 1);
    EXPECT_EQ(GameController::currentPlayerPos, 1);
    Enter();
    EXPECT_EQ(gc().MainPlayer->position(), Vector3(10, 0, 20));
    EXPECT_EQ(LevelHandler::instance->gameObject().name, "Level1");
}

TEST_F(GameControllerTest, CarBodyStaticHoldsTheHeroAndShowsTheRaceHud) {
    Enter();
    auto* body = gc().MainPlayer->GetComponent<Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->isKinematic);
    // Called by name, the way a message reaches the controller without the sender knowing its
    // type.
    gc().SendMessage("CarBodyStatic");
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(GameObject::Find("RaceHUD"));
}
