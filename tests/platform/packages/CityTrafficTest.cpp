#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/DestroySceneObject.h"
#include "platform/core/Assets.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleController.h"

// Traffic on the generated city: the road nodes the city generator lays carry cars along the
// streets, through the crossings and round the dead ends, without leaving the roads.
namespace {

constexpr float kPeriod = 54;  // block + street, as in tools/city/layout.json
constexpr float kHalfStreet = 7;
// A car rounding a crossing may cut the inside corner by a little (its centre a few centimetres over
// the corner of the pavement); anything more is leaving the street.
constexpr float kCornerCut = 0.3f;

float OffStreet(const Vector3& p) {
    auto off = [](float v) {
        const float k = std::round(v / kPeriod);
        return std::fabs(v - k * kPeriod);
    };
    return std::min(off(p.x), off(p.z));
}

TEST(CityTraffic, CarsDriveTheStreetsForAMinuteWithoutLeavingThem) {
    EngineScope scope;
    Assets::SetContentRoot(GP_SOURCE_DIR "/content");
    Project::Load();
    SceneManager::Configure();
    const int problems = SceneLoadProblemCount();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay Openworld"));
    EXPECT_EQ(SceneLoadProblemCount(), problems);
    scope.Frames(2);
    ASSERT_TRUE(TrafficManager::Instance);
    TrafficManager& tm = *TrafficManager::Instance;
    EXPECT_GT(RoadNode::all().size(), 200u);
    for (RoadNode* n : RoadNode::all())
        ASSERT_LE(OffStreet(n->transform().position()), 0.01f) << n->gameObject().name;

    tm.SetEnabled(false);
    tm.minSpawnDistance = 0;
    tm.maxSpawnDistance = 1000;
    tm.maxVehicles = 40;
    for (int i = 0; i < 800 && tm.currentVehicles < 40; ++i) tm.SpawnVehicle();
    ASSERT_EQ(tm.currentVehicles, 40);
    // The whole city's traffic is watched here, far from the hero too: no far-away cleanup.
    for (DestroySceneObject* cleanup : Object::FindObjectsOfType<DestroySceneObject>())
        cleanup->isAuto = true;

    std::vector<TrafficDriver*> drivers;
    for (TrafficDriver* d : Object::FindObjectsOfType<TrafficDriver>())
        if (d->vehicleStatus == VehicleStatus::AI) drivers.push_back(d);
    ASSERT_EQ(drivers.size(), 40u);
    std::vector<Vector3> start;
    for (TrafficDriver* d : drivers) start.push_back(d->transform().position());

    float worst = 0;
    int upsideDown = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        scope.Frames(1);
        if (i % 30) continue;
        for (TrafficDriver* d : drivers) {
            const float o = OffStreet(d->transform().position());
            worst = std::max(worst, o);
            if (d->transform().up().y < 0.5f) ++upsideDown;
        }
    }
    int moved = 0;
    for (size_t k = 0; k < drivers.size(); ++k)
        if (Vector3::Distance(drivers[k]->transform().position(), start[k]) > 100) ++moved;
    EXPECT_LT(worst, kHalfStreet + kCornerCut) << "a car left the street";
    EXPECT_EQ(upsideDown, 0);
    EXPECT_GE(moved, 30) << "most cars got somewhere in a minute";
}

}  // namespace
