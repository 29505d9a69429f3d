// The guide arrow the generated city gives every hero: the one the run starts with points at the
// first guide point and has turned toward it after a few frames.
#include <gtest/gtest.h>

#include "flow/GameController.h"
#include "missions/ArrowManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

class ArrowCityTest : public GameTest {};

TEST_F(ArrowCityTest, TheHerosArrowPointsAtTheFirstGuidePoint) {
    ASSERT_EQ(LoadCity(), 0);
    scope.Frames(3);
    GameController* bootstrap = GameController::Instance.get();
    ASSERT_TRUE(bootstrap && bootstrap->MainPlayer && bootstrap->openWorldHandler.firstPoint);
    ArrowManager* arrow = ArrowManager::On(bootstrap->MainPlayer->gameObject());
    ASSERT_NE(arrow, nullptr) << "the hero carries its arrow";
    EXPECT_EQ(bootstrap->arrowManager.get(), arrow);
    const Transform& point = bootstrap->openWorldHandler.firstPoint->transform();
    EXPECT_EQ(arrow->target.get(), &point);
    ASSERT_TRUE(arrow->arrow && arrow->arrow->activeInHierarchy());
    const Transform& model = arrow->arrow->transform();
    EXPECT_LT(Vector3::Angle(model.forward(), point.position() - model.position()), 0.5f);
}

}  // namespace
