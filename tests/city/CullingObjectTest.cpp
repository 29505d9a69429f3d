// The scenery samplers: the culling object hiding the city's meshes after 3 s and showing those
// within its radius on request, and the list of "scene" objects near a centre, kept every 0.2 s.
#include <gtest/gtest.h>

#include <string>

#include "city/CullingObject.h"
#include "city/SceneObjectController.h"
#include "flow/GameController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

class CullingObjectTest : public GameTest {
protected:
    CullingObjectTest() { GameController::Instance.Reset(); }
    ~CullingObjectTest() override { GameController::Instance.Reset(); }

    // A building with its collider and mesh on one object, under `parent`.
    GameObject* Building(const std::string& name, const Vector3& at, GameObject* parent,
                         const char* tag = "") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        if (parent) go->transform().SetParent(&parent->transform(), false);
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = {4, 4, 4};
        go->AddComponent<MeshRenderer>();
        return go;
    }
    static bool Shown(GameObject* go) { return go->GetComponent<MeshRenderer>()->enabled(); }
};

TEST_F(CullingObjectTest, HidesTheWholeCityAfterThreeSecondsAndShowsWhatIsNear) {
    GameObject* city = GameObject::Create("City");
    GameObject* near = Building("Near", {0, 0, 60}, city);
    GameObject* far = Building("Far", {0, 0, 140}, city);
    GameObject* sign = GameObject::Create("Sign");  // a mesh without a collider, deep in the city
    sign->transform().SetParent(&near->transform(), false);
    sign->AddComponent<MeshRenderer>();
    GameObject* outside = Building("Outside", {0, 0, 20}, nullptr);  // not part of the city

    GameObject* boot = GameObject::Create("GameController");
    boot->SetActive(false);
    auto* gc = boot->AddComponent<GameController>();
    gc->CompleteScene = city;
    GameController::Instance = gc;

    GameObject* culler = GameObject::Create("Culling");
    auto* culling = culler->AddComponent<CullingObject>();
    scope.Seconds(2.9f);
    EXPECT_TRUE(Shown(near) && Shown(far) && Shown(sign));
    scope.Seconds(0.2f);
    EXPECT_FALSE(Shown(near) || Shown(far) || Shown(sign));
    EXPECT_TRUE(Shown(outside));
    EXPECT_EQ(culling->SceneObject.get(), city);

    culling->activeObject();
    EXPECT_TRUE(Shown(near));
    EXPECT_FALSE(Shown(far));                    // 140 away, beyond the 100 of reach
    EXPECT_FALSE(Shown(sign));                   // no collider of its own
    ASSERT_EQ(culling->AllOnObject.size(), 2u);  // the near building and the one outside the city
}

TEST_F(CullingObjectTest, WithoutAGameControllerNothingIsHidden) {
    GameObject* house = Building("House", {0, 0, 10}, nullptr);
    GameObject::Create("Culling")->AddComponent<CullingObject>();
    ExpectErrors expected{"no game controller with a CompleteScene"};
    scope.Seconds(3.2f);
    EXPECT_TRUE(Shown(house));
}

TEST_F(CullingObjectTest, SceneryListFollowsTheCentreEveryFifthOfASecond) {
    Building("Kiosk", {0, 0, 20}, nullptr, "scene");
    Building("Tower", {0, 0, 80}, nullptr, "scene");
    Building("Car", {0, 0, 10}, nullptr, "Vehicle");
    GameObject* centre = GameObject::Create("Hero");
    auto* sampler = GameObject::Create("Sampler")->AddComponent<SceneObjectController>();
    sampler->areaCenterPoint = &centre->transform();
    scope.Frames(2);
    ASSERT_EQ(sampler->AllOnObject.size(), 1u);
    EXPECT_EQ(sampler->AllOnObject[0]->name, "Kiosk");

    centre->transform().SetPosition({0, 0, 70});
    scope.Seconds(0.1f);
    EXPECT_EQ(sampler->AllOnObject[0]->name, "Kiosk");  // the next pass is not due yet
    scope.Seconds(0.15f);
    ASSERT_EQ(sampler->AllOnObject.size(), 1u);
    EXPECT_EQ(sampler->AllOnObject[0]->name, "Tower");
}

}  // namespace
