// The small behaviours on the generated city: every template the traffic manager spawns carries the
// far-away cleanup on its root with the count it belongs to; a person the city places is a static man,
// never removed by distance, whose count still goes down when he goes some other way; and the lamps,
// spinning props and neon strips the city places all move.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/DestroySceneObject.h"
#include "effects/LightBehaviorAuto.h"
#include "effects/LineRendererAnim.h"
#include "effects/RotateObject.h"
#include "effects/Rotator.h"
#include "platform/core/GameObject.h"
#include "platform/packages/TrafficManager.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

// Each test gets its own fixture, so each one loads the city afresh and then moves, destroys or
// watches the objects placed in it. One frame runs before the traffic manager is looked up, and
// its spawn timers are pushed out of reach so that the live counts change only through what the
// test does.
class CityEffectsTest : public GameTest {
protected:
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load or an absent
    // manager is only recorded in loaded and traffic. The tests assert on these before relying on
    // them.
    CityEffectsTest() {
        loaded = LoadCity() == 0;
        scope.Frames(1);
        if (!TrafficManager::Instance) return;
        traffic = TrafficManager::Instance.get();
        // The test's own objects only: no spawns, and so no recount behind its back.
        traffic->vehicleInterval = traffic->humanInterval = traffic->chaseInterval = 1e9f;
    }
    // The content root is process-wide, so it is put back here for whichever test runs next.
    ~CityEffectsTest() override { Assets::SetContentRoot(GP_SOURCE_DIR "/content"); }

    bool loaded = false;
    TrafficManager* traffic = nullptr;
};

TEST_F(CityEffectsTest, EverySpawnedTemplateCleansItselfUpAndCountsAsItsKind) {
    ASSERT_TRUE(loaded);
    ASSERT_NE(traffic, nullptr);
    // Pointers to members let one loop body check all three kinds: each row ties a prefab list to
    // the flag its cleanup must carry and the counter its removal must lower.
    struct Kind {
        const std::vector<Prefab>* list;
        bool DestroySceneObject::*flag;
        int TrafficManager::*count;
    } kinds[] = {
        {&traffic->trafficCars, &DestroySceneObject::vehicle, &TrafficManager::currentVehicles},
        {&traffic->humans, &DestroySceneObject::human, &TrafficManager::currentHumans},
        {&traffic->chaseVehicles, &DestroySceneObject::PoliceChase, &TrafficManager::currentChaseVehicles}};
    ASSERT_FALSE(traffic->trafficCars.empty());
    ASSERT_FALSE(traffic->humans.empty());
    const Vector3 hero = traffic->Hero()->position();
    for (const Kind& k : kinds) {
        for (const Prefab& prefab : *k.list) {
            SCOPED_TRACE(prefab.path());
            // A Ref turns false once its object is destroyed, which is how the removal is seen
            // below. The offset puts the spawn about 57 m from the hero, which has to be inside
            // clearDistance.
            Ref<GameObject> spawned =
                Object::Instantiate(prefab, hero + Vector3(40, 0, 40), Quaternion::identity());
            ASSERT_TRUE(spawned);
            DestroySceneObject* cleanup = spawned->GetComponentInChildren<DestroySceneObject>(true);
            ASSERT_NE(cleanup, nullptr);
            EXPECT_EQ(cleanup->myRoot.get(), spawned.get());
            EXPECT_TRUE(cleanup->*k.flag);
            EXPECT_FALSE(cleanup->isStaticMan);
            EXPECT_FALSE(cleanup->isAuto);
            scope.Frames(2);
            EXPECT_TRUE(spawned) << "near the hero it stays";
            // Set just before the move, so the starting value is known: one removal must take 3 to
            // 2, and a double decrement would show as 1.
            traffic->*k.count = 3;
            // clearDistance is read while cleanup still exists; after the next frames the pointer
            // must not be used. A distance of 150 would put the object 170 m away.
            spawned->transform().SetPosition(hero + Vector3(cleanup->clearDistance + 20, 0, 0));
            scope.Frames(2);
            EXPECT_FALSE(spawned) << "far from the hero it goes";
            EXPECT_EQ(traffic->*k.count, 2);
        }
    }
}

TEST_F(CityEffectsTest, APlacedPersonIsAStaticManNeverRemovedByDistanceYetCounted) {
    ASSERT_TRUE(loaded);
    ASSERT_NE(traffic, nullptr);
    int placed = 0;
    Ref<GameObject> man;
    for (DestroySceneObject* d : Object::FindObjectsOfType<DestroySceneObject>(true))
        if (d->human) {
            ++placed;
            EXPECT_TRUE(d->isStaticMan) << d->gameObject().name;
            // Inactive people are checked too, but the one kept for the distance check must be
            // active and enabled, or staying in place would prove nothing.
            if (!man && d->isActiveAndEnabled()) man = d->myRoot;
        }
    ASSERT_GT(placed, 0);
    ASSERT_TRUE(man);
    man->transform().SetPosition(traffic->Hero()->position() + Vector3(400, 0, 0));
    traffic->currentHumans = 5;
    scope.Seconds(1);
    EXPECT_TRUE(man) << "a static man stays however far the hero is";
    EXPECT_EQ(traffic->currentHumans, 5);
    // Destruction takes effect as the frame runs, so the Ref and the count are read only after it.
    Object::Destroy(man.get());  // killed, or taken away with his level
    scope.Frames(1);
    EXPECT_FALSE(man);
    EXPECT_EQ(traffic->currentHumans, 4);
}

TEST_F(CityEffectsTest, EveryPlacedLampSpinnerAndNeonStripMoves) {
    ASSERT_TRUE(loaded);
    const auto lamps = Object::FindObjectsOfType<LightBehaviorAuto>();
    const auto signs = Object::FindObjectsOfType<Rotator>();
    const auto fans = Object::FindObjectsOfType<RotateObject>();
    const auto strips = Object::FindObjectsOfType<LineRendererAnim>();
    ASSERT_GE(lamps.size(), 8u);
    ASSERT_FALSE(signs.empty());
    ASSERT_FALSE(fans.empty());
    ASSERT_FALSE(strips.empty());
    // A set keeps distinct levels only: 0.531 and 0.538 both become 53, so tiny flicker does not
    // count as change.
    std::map<LightBehaviorAuto*, std::set<int>> brightness;  // in hundredths
    std::map<Transform*, Quaternion> turned;
    for (auto* s : signs) turned[&s->transform()] = s->transform().rotation();
    for (auto* f : fans) turned[&f->transform()] = f->transform().rotation();
    std::set<const Texture*> shown;
    for (int frame = 0; frame < 300; ++frame) {  // five seconds: more than a cycle of every lamp
        scope.Frames(1);
        for (auto* l : lamps)
            brightness[l].insert(static_cast<int>(l->GetComponent<Light>()->intensity * 100));
        shown.insert(strips[0]->GetComponent<LineRenderer>()->material->mainTexture.get());
    }
    for (auto* l : lamps) EXPECT_GT(brightness[l].size(), 3u) << l->gameObject().name << " changes its light";
    // Only the first and last rotations are compared, so whole turns drop out: 370 degrees reads
    // as 10.
    for (auto& [t, was] : turned)
        EXPECT_GT(Quaternion::Angle(t->rotation(), was), 1.0f) << t->gameObject().name << " turns";
    for (const Ref<Texture>& frame : strips[0]->AnimationTextures)
        EXPECT_TRUE(shown.count(frame.get())) << "the strip shows every frame";
    EXPECT_EQ(strips[0]->numberOfAnimationFrames, 4);
}

}  // namespace
