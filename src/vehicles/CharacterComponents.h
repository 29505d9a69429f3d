#pragma once
// The hero's own parts that are switched off while he sits in a vehicle, in the order they are
// listed in the scene.
#include "platform/core/Engine.h"

class Rigidbody;
class Collider;
class NavMeshObstacle;
class ThirdPersonCharacter;
class ThirdPersonUserControl;

struct CharacterComponents {
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    Ref<NavMeshObstacle> navMeshObstacle;
    Ref<ThirdPersonCharacter> thirdPersonCharacter;
    Ref<ThirdPersonUserControl> thirdPersonUserControl;

    void VisitFields(FieldVisitor& f);
};
