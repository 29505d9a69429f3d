/*
 * Loads one prefab written as JSON and checks that its values arrive in the physics components.
 * The prefab is a hero with a body and three children, so the test also covers parent links by id,
 * a reference from a joint to another object's component, nested structs and enums given by name.
 * After instantiating it without logged errors, the test reads the components back, then turns one
 * field into JSON again to check the opposite direction.
 */
#include "PhysicsTestSupport.h"

#include "platform/core/SceneFile.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/WheelCollider.h"

namespace {

// The physics components as scene files write them, with the type and field names of the contract.
TEST_F(PhysicsTest, SceneDataSetsEveryPhysicsField) {
    auto data = std::make_shared<PrefabData>();
    data->path = "prefabs/physics_test.json";
    // Objects name their parent by id, and the joint's connectedBody names an object id plus a
    // component type. Floor carries two colliders, one of them disabled, so the enabled flag has
    // to reach the right one.
    data->json = nlohmann::json::parse(R"({ "objects": [
      { "id": "hero", "name": "Hero", "layer": 10, "transform": { "position": [0, 3, 0] },
        "components": [
          { "type": "Rigidbody", "mass": 70, "drag": 0.5, "isKinematic": false, "interpolation": "Interpolate",
            "constraints": ["FreezeRotationX", "FreezeRotationZ"] },
          { "type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "direction": 1 } ] },
      { "id": "fist", "name": "Fist", "parent": "hero", "transform": { "position": [0.4, 1.2, 0.3] },
        "components": [ { "type": "SphereCollider", "radius": 0.1, "isTrigger": true },
                        { "type": "CharacterJoint", "connectedBody": { "ref": "hero", "component": "Rigidbody" },
                          "swing1Limit": { "limit": 20 } } ] },
      { "id": "wheel", "name": "Wheel", "parent": "hero",
        "components": [ { "type": "WheelCollider", "radius": 0.4, "suspensionDistance": 0.2,
                          "suspensionSpring": { "spring": 20000, "damper": 3000, "targetPosition": 0.3 } } ] },
      { "id": "floor", "name": "Floor", "parent": "hero", "transform": { "position": [0, -3, 0] },
        "components": [ { "type": "MeshCollider", "mesh": "Plane" },
                        { "type": "BoxCollider", "size": [2, 0.5, 2], "center": [0, -0.25, 0], "enabled": false } ] }
    ] })");
    // Has to exist before Instantiate, since the errors checked below are those logged while the
    // prefab is built.
    LogCapture log;
    GameObject* hero = Object::Instantiate(Prefab{data, {}});
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(log.ErrorCount(), 0) << (log.lines().empty() ? "" : log.lines()[0].text);
    auto* body = hero->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(body->mass, 70);
    EXPECT_FLOAT_EQ(body->drag, 0.5f);
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
    // The JSON lists names, and the field holds them combined into one value with bitwise or.
    EXPECT_EQ(body->constraints,
              RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    auto* capsule = hero->GetComponent<CapsuleCollider>();
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(capsule->center, Vector3(0, 0.9f, 0));
    // Checked before it is dereferenced, so a child that was not created or not parented ends the
    // test here instead of crashing it.
    ASSERT_NE(hero->transform().Find("Fist"), nullptr);
    GameObject* fist = &hero->transform().Find("Fist")->gameObject();
    EXPECT_TRUE(fist->GetComponent<SphereCollider>()->isTrigger);
    // Compared by address: the reference must lead to the Rigidbody of this very instance of the
    // hero.
    EXPECT_EQ(fist->GetComponent<CharacterJoint>()->connectedBody.get(), body);
    // swing1Limit is a struct of its own, filled from the nested JSON object.
    EXPECT_FLOAT_EQ(fist->GetComponent<CharacterJoint>()->swing1Limit.limit, 20);
    auto* wheel = hero->transform().Find("Wheel")->gameObject().GetComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.3f);
    EXPECT_FLOAT_EQ(wheel->radius, 0.4f);
    Transform* floor = hero->transform().Find("Floor");
    EXPECT_EQ(floor->gameObject().GetComponent<MeshCollider>()->mesh, "Plane");
    EXPECT_FALSE(floor->gameObject().GetComponent<BoxCollider>()->enabled());
    // Every collider belongs to the hero's body; the fist is a trigger that rides along.
    for (Collider* c : hero->GetComponentsInChildren<Collider>()) EXPECT_EQ(c->attachedRigidbody(), body);
    // Written back, the constraints are listed by name again.
    RefWriter refs{[](Object*) { return nlohmann::json(); }};
    FieldAccess f;
    // An assertion that ends the test, because f describes a field only if the lookup succeeded.
    ASSERT_TRUE(FindField(*body, "constraints", f));
    // JSON arrays compare element by element, so the names must also come out in this order, X
    // before Z.
    EXPECT_EQ(FieldToJson(f, refs), nlohmann::json::parse(R"(["FreezeRotationX", "FreezeRotationZ"])"));
}

}  // namespace
