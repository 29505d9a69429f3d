// The levels of the menu's lists as the generated city stages them: each chosen mode and level puts
// the hero at that level's start with its goal, the open city stays as it was, a chase win unlocks the
// next chase level and the next level is staged after the reload, and a stunt level's timer ends the
// run when it runs out.
#include <gtest/gtest.h>

#include <string>

#include "city/AICharacterControl.h"
#include "city/EnemyActivater.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/ArrowManager.h"
#include "missions/GameUI.h"
#include "missions/LevelSetup.h"
#include "missions/TimerCountDown.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/StatusInGame.h"
#include "support/CityScene.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

class LevelSetupCityTest : public GameTest {
protected:
    ~LevelSetupCityTest() override { Assets::SetContentRoot(GP_SOURCE_DIR "/content"); }

    // The menu's choice, then the city, and its first frames.
    void Play(int mode, int level, int vehicleType = 0) {
        GlobalConstant::Mode = mode;
        GlobalConstant::currentLevel = level;
        GlobalConstant::vehicleType = vehicleType;
        ASSERT_EQ(LoadCity(), 0);
        scope.Frames(2);
        setup = LevelSetup::Instance.get();
        ASSERT_NE(setup, nullptr);
    }
    Transform& Hero() { return *GameController::Instance->MainPlayer; }
    static bool Active(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }

    LevelSetup* setup = nullptr;
};

TEST_F(LevelSetupCityTest, EachListStagesItsLevelAtItsStartWithItsGoal) {
    struct Case {
        int mode, level, vehicleType;
        const char* start;  // where the hero stands; "" for the bootstrap's spawn point
        const char* on;     // an object the level switches on; "" for none
        int kill, cars;     // a chase level's goals
        float time;         // the level timer's seconds (0: no timer)
        int bullets;        // a shooting level's rounds
    } cases[] = {
        {6, 0, 0, "", "", 0, 0, 0, 0},
        {0, 3, 0, "", "", 0, 0, 0, 0},
        {1, 0, 0, "ChaseStart0", "Chase0Enemy1", 2, 0, 0, 0},
        {1, 2, 0, "ChaseStart2", "Chase2Car0", 3, 1, 0, 0},
        {1, 4, 0, "ChaseStart4", "Chase4Enemy4", 5, 1, 0, 0},
        {2, 0, 0, "StuntStart0", "StuntCar0", 0, 0, 0, 0},
        {2, 0, 2, "StuntStart2", "StuntCar2", 0, 0, 0, 0},
        {3, 0, 0, "ShootingStart0", "", 0, 0, 0, 300},
        {3, 2, 0, "ShootingStart2", "", 0, 0, 0, 400},
        {7, 0, 0, "StuntStart0", "StuntFinishGate", 0, 0, 25, 0},
        {7, 2, 0, "StuntStart0", "StuntFinishGate", 0, 0, 14, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level) + " vehicle " +
                     std::to_string(c.vehicleType));
        GlobalConstant::ResetForTests();
        Play(c.mode, c.level, c.vehicleType);
        const bool openCity = *c.start == 0;
        // The chosen mode is back once the level is on; the open city keeps the bootstrap's 6.
        EXPECT_EQ(GlobalConstant::Mode, openCity ? 6 : c.mode);
        EXPECT_EQ(Active("GamePoints"), openCity);
        EXPECT_EQ(Active("LevelHUD"), !openCity);
        const Vector3 at = Hero().position();
        if (openCity) {
            EXPECT_EQ(setup->Place(), nullptr);
            EXPECT_LT((at - GameController::Instance->openWorldHandler.playerPos->position()).magnitude(),
                      0.5f);
            continue;
        }
        GameObject* start = GameObject::Find(c.start);
        ASSERT_NE(start, nullptr);
        if (c.mode == 2 || c.mode == 7) {
            // At the wheel of the level's car.
            GameObject* car = GameObject::Find(c.mode == 2 ? c.on : "StuntCar0");
            ASSERT_NE(car, nullptr);
            EXPECT_TRUE(GlobalConstant::isOnVehicle);
            EXPECT_EQ(&Hero().root(), &car->transform());
            EXPECT_EQ(car->tag, "P_Vehicle");
            EXPECT_LT((car->transform().position() - start->transform().position()).magnitude(), 3.0f);
        } else {
            EXPECT_LT((at - start->transform().position()).magnitude(), 0.5f);
        }
        if (*c.on) {
            EXPECT_TRUE(Active(c.on)) << c.on;
        }
        auto* arrow = Hero().GetComponent<ArrowManager>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->target.get(), setup->Place()->goal.get());
        if (c.mode == 1) {
            ASSERT_TRUE(LevelHandler::instance);
            EXPECT_EQ(LevelManager::currentLevel, c.level);
            EXPECT_EQ(LevelHandler::instance->totalHavetoKill, c.kill);
            EXPECT_EQ(LevelHandler::instance->totalCarHaveToDestroy, c.cars);
        }
        auto* timer = Object::FindObjectOfType<TimerCountDown>(true);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->gameObject().activeInHierarchy(), c.time > 0);
        if (c.time > 0) {
            EXPECT_NEAR(timer->totalTime, c.time, 0.1f);
        }
        if (c.mode == 3) {
            EXPECT_EQ(GlobalConstant::ammoCount, c.bullets);
        }
        // Only the chosen car stands at the ramp.
        if (c.mode == 2) {
            for (const char* car : {"StuntCar0", "StuntCar1", "StuntCar2"})
                EXPECT_EQ(Active(car), std::string(car) == c.on) << car;
        }
    }
}

TEST_F(LevelSetupCityTest, ALevelTheCityLacksIsReportedAndTheOpenCityPlayed) {
    ExpectErrors expected{"mode 1 has no level 7"};
    Play(1, 7);
    EXPECT_EQ(setup->Place(), nullptr);
    EXPECT_EQ(GlobalConstant::Mode, 6);
    EXPECT_TRUE(Active("GamePoints"));
}

TEST_F(LevelSetupCityTest, AChaseWinUnlocksTheNextLevelWhichTheNextButtonStages) {
    Play(1, 0);
    ASSERT_TRUE(LevelHandler::instance && GameUI::Instance);
    EXPECT_EQ(Data::GetUnlockLevelModeChase(), 0);
    // Both of the level's enemies down.
    for (const char* name : {"Chase0Enemy0", "Chase0Enemy1"}) {
        GameObject* enemy = GameObject::Find(name);
        ASSERT_NE(enemy, nullptr);
        enemy->GetComponent<StatusInGame>()->hp = 0;
    }
    scope.Seconds(0.5f);
    EXPECT_EQ(LevelHandler::instance->currentKilled, 2);
    EXPECT_TRUE(GlobalConstant::isGameSuccess);
    EXPECT_TRUE(setup->isWon);
    scope.Seconds(3.2f);
    EXPECT_TRUE(GameUI::Instance->panels.gameSuccess->activeSelf());
    EXPECT_EQ(Data::GetUnlockLevelModeChase(), 1);

    GameUI::Instance->btnClick("btnNext");
    scope.Frames(3);
    EXPECT_EQ(GlobalConstant::currentLevel, 1);
    ASSERT_TRUE(LevelSetup::Instance);
    EXPECT_EQ(LevelSetup::Instance->level, 1);
    EXPECT_EQ(GlobalConstant::Mode, 1);
    EXPECT_FALSE(GlobalConstant::isGameSuccess);
    EXPECT_EQ(LevelHandler::instance->totalHavetoKill, 3);
    EXPECT_LT((Hero().position() - GameObject::Find("ChaseStart1")->transform().position()).magnitude(),
              0.5f);
}

TEST_F(LevelSetupCityTest, AStuntLevelsTimerEndsTheRunAtZeroOnce) {
    Play(7, 0);
    auto* timer = Object::FindObjectOfType<TimerCountDown>();
    ASSERT_NE(timer, nullptr);
    ASSERT_TRUE(setup->timer);
    timer->totalTime = 0.3f;
    scope.Seconds(0.2f);
    EXPECT_FALSE(GlobalConstant::isGameOver);
    scope.Seconds(0.3f);
    EXPECT_TRUE(GlobalConstant::isGameOver);
    EXPECT_TRUE(timer->timeOut);
    EXPECT_EQ(timer->timerText->text, "00:00");
    // The game-over panel, not the success one, 3 s on.
    scope.Seconds(3.2f);
    EXPECT_TRUE(GameUI::Instance->panels.gameOver->activeSelf());
    EXPECT_FALSE(GameUI::Instance->panels.gameSuccess->activeSelf());
}

TEST_F(LevelSetupCityTest, AWinStopsTheLevelTimer) {
    Play(7, 1);
    auto* timer = Object::FindObjectOfType<TimerCountDown>();
    ASSERT_NE(timer, nullptr);
    scope.Seconds(1.0f);
    const float left = timer->totalTime;
    EXPECT_NEAR(left, 17.0f, 0.1f);
    GlobalConstant::isGameSuccess = true;
    scope.Seconds(1.0f);
    EXPECT_FALSE(timer->enabled());
    EXPECT_NEAR(timer->totalTime, left, 0.05f);
    EXPECT_FALSE(GlobalConstant::isGameOver);
}

}  // namespace
