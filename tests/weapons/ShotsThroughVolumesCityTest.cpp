// The generated city's trigger volumes that are no targets (pickups, car handles and seats, guide
// points, the race's start, checkpoints and finish, enemy groups' wake-up areas) are out of the way of
// the hero's shots: the aiming ray and the mini gun cast on the default layers, and a ray straight
// through any of these volumes does not meet it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "city/EnemyActivater.h"
#include "missions/GuideText.h"
#include "missions/RaceStartPoint.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

struct VolumeCase {
    const char* name;
    // The volumes of this kind in the loaded city.
    std::function<std::vector<Collider*>()> find;
};

std::vector<Collider*> Tagged(const char* tag) {
    std::vector<Collider*> out;
    for (Collider* c : Object::FindObjectsOfType<Collider>())
        if (c->isTrigger && c->gameObject().CompareTag(tag)) out.push_back(c);
    return out;
}

template <class T>
std::vector<Collider*> On() {
    std::vector<Collider*> out;
    for (T* t : Object::FindObjectsOfType<T>())
        if (auto* c = t->gameObject().template GetComponent<Collider>(); c && c->isTrigger) out.push_back(c);
    return out;
}

class ShotsThroughVolumesCityTest : public GameTest, public ::testing::WithParamInterface<VolumeCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadCity(), 0);
        scope.Frames(2);
        // The race's gates are in the streets only while the race HUD is on; the guide points come
        // on one at a time.
        if (GameController* game = GameController::Instance.get(); game && game->racingModeHandler.gamePlayUI)
            game->racingModeHandler.gamePlayUI->SetActive(true);
        for (GuideText* point : Object::FindObjectsOfType<GuideText>(true))
            point->gameObject().SetActive(true);
        scope.Frames(2);
    }
};

TEST_P(ShotsThroughVolumesCityTest, ARayThroughTheVolumeDoesNotMeetIt) {
    const std::vector<Collider*> volumes = GetParam().find();
    ASSERT_FALSE(volumes.empty()) << "the city has " << GetParam().name;
    for (Collider* volume : volumes) {
        SCOPED_TRACE(volume->gameObject().name);
        const Vector3 centre = volume->bounds().center;
        for (const Vector3& along : {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, -1, 0)}) {
            const Vector3 from = centre - along * 20.0f;
            for (const RaycastHit& hit : Physics::RaycastAll(from, along, 40))
                EXPECT_NE(hit.collider, volume) << "a shot would stop at it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, ShotsThroughVolumesCityTest,
    ::testing::Values(VolumeCase{"MoneyPickups", [] { return Tagged("money"); }},
                      VolumeCase{"HealthBags", [] { return Tagged("healthBag"); }},
                      VolumeCase{"RoadCoins", [] { return Tagged("coin"); }},
                      VolumeCase{"CarHandles", [] { return Tagged("HandleTrigger"); }},
                      VolumeCase{"PassengerSeats", [] { return Tagged("passengerSitPoint"); }},
                      VolumeCase{"GuidePoints", [] { return On<GuideText>(); }},
                      VolumeCase{"RaceStart", [] { return On<RaceStartPoint>(); }},
                      VolumeCase{"RaceCheckPoints", [] { return Tagged("Node"); }},
                      VolumeCase{"RaceFinish", [] { return Tagged("finishPoint"); }},
                      VolumeCase{"EnemyGroupAreas", [] { return On<EnemyActivater>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
