#pragma once
// The hero rig: the hero's body as the scenes build it, for the tests that move, hurt or control one.
// A 70 kg rigid body, a capsule 1.8 m tall of radius 0.3 with the feet at the object's origin, and the
// character mover; tests add the control, animator or health they are about.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace rigs {

struct Hero {
    GameObject* go = nullptr;
    Rigidbody* body = nullptr;
    CapsuleCollider* capsule = nullptr;
    ThirdPersonCharacter* mover = nullptr;
};

inline Hero MakeHero(const std::string& name = "Hero", const Vector3& at = Vector3::zero()) {
    Hero h;
    h.go = GameObject::Create(name);
    h.go->tag = "Player";
    h.go->transform().SetPosition(at);
    h.capsule = h.go->AddComponent<CapsuleCollider>();
    h.capsule->radius = 0.3f;
    h.capsule->height = 1.8f;
    h.capsule->center = {0, 0.9f, 0};
    h.body = h.go->AddComponent<Rigidbody>();
    h.body->mass = 70;
    h.mover = h.go->AddComponent<ThirdPersonCharacter>();
    return h;
}

}  // namespace rigs
