/*
 * Loads the open-world scene from the game's real content and checks it from the outside. One test
 * looks at what the load produced: no new load problems, the counts of heroes, spawn points and
 * levels, and enough wall colliders. The other lets physics run and watches the hero settle. Both
 * reach the scene through the static controller instances, which are there only after the load.
 */
#include <gtest/gtest.h>

#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

// The generated city on the real content: loads cleanly, and the hero stands on its ground.
class CityTest : public GameTest {
protected:
    CityTest() { UseGameContent(); }
    // The content root is static and outlives the fixture, so it is set back for the tests that
    // follow.
    ~CityTest() override { Assets::SetContentRoot(GP_SOURCE_DIR "/content"); }
};

TEST_F(CityTest, LoadsWithoutProblemsAndHasWhatTheBootstrapNeeds) {
    // The counter may already hold problems from earlier loads, so only its growth counts.
    const int before = SceneLoadProblemCount();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay Openworld"));
    EXPECT_EQ(SceneLoadProblemCount(), before);
    scope.Frames(1);
    GameController& gc = *GameController::Instance;
    EXPECT_EQ(gc.player.size(), 2u);
    EXPECT_EQ(gc.playerPositions.size(), 10u);
    ASSERT_TRUE(LevelManager::instance);
    EXPECT_EQ(LevelManager::instance->levels.size(), 10u);
    int walls = 0;
    for (auto* box : Object::FindObjectsOfType<BoxCollider>())
        if (box->gameObject().layer == 12 || box->gameObject().layer == 23) ++walls;
    EXPECT_GE(walls, 40);
    EXPECT_EQ(LayerMask::LayerToName(12).empty(), false);
}

TEST_F(CityTest, TheHeroFallsOntoTheGroundAndStays) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay Openworld"));
    Transform& hero = *GameController::Instance->MainPlayer;
    const Vector3 start = hero.position();
    scope.Seconds(2.0f);
    EXPECT_NEAR(hero.position().y, 0.0f, 0.05f);
    EXPECT_NEAR(hero.position().x, start.x, 0.01f);
    EXPECT_NEAR(hero.position().z, start.z, 0.01f);
    // A second look after another second catches a hero that reaches the ground but then sinks or
    // bounces.
    scope.Seconds(1.0f);
    EXPECT_NEAR(hero.position().y, 0.0f, 0.05f);
}
