// A flying UI picture: it moves from where it is each time it is switched on, falls under its
// gravity, fades over the end of its life and then switches itself off.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMotion.h"
#include "platform/ui/RectTransform.h"

namespace {

TEST(RectMotion, FliesFromWhereItIsFadesAndSwitchesItselfOffAtTheEndOfItsLife) {
    EngineScope scope;
    auto* go = GameObject::Create("Note");
    auto* rect = go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    go->SetActive(false);
    auto* motion = go->AddComponent<RectMotion>();
    motion->velocity = {120, 60};
    motion->gravity = 40;
    motion->fadeAfter = 0.5f;
    motion->lifetime = 1;
    for (int flight = 0; flight < 2; ++flight) {
        rect->anchoredPosition = {10, 20};
        go->SetActive(true);
        scope.Seconds(0.5f);
        // x at 120/s; y at 60/s less 40/s^2 (a sum over frames: within a frame's step of the curve).
        EXPECT_NEAR(rect->anchoredPosition.x, 10 + 60, 2.5f) << flight;
        EXPECT_NEAR(rect->anchoredPosition.y, 20 + 30 - 0.5f * 40 * 0.25f, 2.5f) << flight;
        EXPECT_GT(image->fadeAlpha(), 0.95f) << flight;
        scope.Seconds(0.3f);
        EXPECT_LT(image->fadeAlpha(), 0.7f) << flight;
        EXPECT_TRUE(go->activeSelf()) << flight;
        scope.Seconds(0.25f);
        EXPECT_FALSE(go->activeSelf()) << flight;
    }
}

}  // namespace
