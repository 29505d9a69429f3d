#pragma once
// A physics body. The transform of a dynamic body follows the simulation; a kinematic body (and a
// dynamic one teleported by code) follows its transform. Fields are plain: changes made by game
// code take effect at the next physics step, and velocities read back after every step.
//
// The colliders on this object and on children without a body of their own form one compound
// shape. Mass properties come from that shape (centre of mass at the body's origin).
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
GP_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
GP_ENUM(RigidbodyConstraints, None, FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX,
        FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) & 126);
}

// Interpolate: from the animation step (before LateUpdate and rendering) to the start of the next
// frame, a dynamic body's transform shows it between its last two step poses, so that it moves
// smoothly at any frame rate; Update and FixedUpdate see the simulated pose. Extrapolate is taken as
// None.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
GP_ENUM(RigidbodyInterpolation, None, Interpolate, Extrapolate)

struct BodyState;

class Rigidbody : public Behaviour {
    GP_OBJECT(Rigidbody, Behaviour)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;
    float drag = 0;  // linear: v *= 1 / (1 + drag * dt) per step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    Vector3 velocity;         // world units per second
    Vector3 angularVelocity;  // radians per second, world axes

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // Pushes away from `explosionPosition` (lowered by upwardsModifier, which lifts the push), at
    // the point of the body's bounds nearest the explosion, with a strength falling linearly from
    // `explosionForce` at the centre to 0 at `explosionRadius` (0: no falloff, any distance).
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);
    // Kinematic bodies move there during the next step (pushing what they meet); dynamic bodies
    // are placed there at once.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const { return position(); }
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    BodyState& state() { return *state_; }

private:
    std::unique_ptr<BodyState> state_;
    std::vector<RigidbodyConstraints> constraintList_;
};
