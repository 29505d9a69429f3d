#pragma once
// The driving rig: a 1200 kg car built in code, as the city's cars are, for the tests that drive one: a
// box body with its centre of mass low, four wheels of radius 0.35 m on a 2.7 m wheelbase, the driving
// controller, and flat ground.
#include <string>

#include "platform/core/Engine.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace testcar {

inline GameObject* Ground(float size = 600) {
    GameObject* g = GameObject::Create("Ground");
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {size, 1, size};
    return g;
}

inline VehicleController* Car(const std::string& name, const Vector3& at, float yaw = 0) {
    GameObject* car = GameObject::Create(name);
    car->layer = 16;
    car->tag = "Vehicle";
    car->transform().SetPositionAndRotation(at + Vector3(0, 0.3f, 0), Quaternion::Euler(0, yaw, 0));
    auto* box = car->AddComponent<BoxCollider>();
    box->center = {0, 0.65f, 0};
    box->size = {1.8f, 0.8f, 4.2f};
    auto* body = car->AddComponent<Rigidbody>();
    body->mass = 1200;
    body->angularDrag = 0.5f;
    auto* vc = car->AddComponent<VehicleController>();
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vector3 places[] = {
        {-0.8f, 0.3f, 1.35f}, {0.8f, 0.3f, 1.35f}, {-0.8f, 0.3f, -1.35f}, {0.8f, 0.3f, -1.35f}};
    Ref<WheelCollider>* slots[] = {&vc->wheelFL, &vc->wheelFR, &vc->wheelRL, &vc->wheelRR};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = GameObject::Create(names[i]);
        w->transform().SetParent(&car->transform(), false);
        w->transform().SetLocalPosition(places[i]);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = 0.35f;
        wc->suspensionDistance = 0.3f;
        wc->sidewaysFriction.extremumValue = 1.5f;
        *slots[i] = wc;
    }
    return vc;
}

}  // namespace testcar
