#pragma once
// What a behaviour is told about a physical contact (OnCollisionEnter/Stay/Exit).
#include <vector>

#include "platform/math/Math.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;  // points from the other collider toward this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Seen from one side of the contact: everything named here is the other side's.
class Collision {
public:
    std::vector<ContactPoint> contacts;  // empty on exit
    Vector3 relativeVelocity;            // other's velocity minus this one's, before the step
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;  // the body's object, else the collider's
    Transform* transform = nullptr;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};
