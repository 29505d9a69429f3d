#pragma once
// The gameplay camera's shake, for the folders below the player's (the guns): the camera registers
// itself on Awake and clears the registration on OnDestroy; without one (a test, a menu scene)
// Current() is null and a shot shakes nothing.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class CameraShakePort {
public:
    // The registered camera while its behaviour lives; null otherwise.
    static CameraShakePort* Current();
    // The latest registration wins (one gameplay camera per scene).
    static void Register(Behaviour& owner, CameraShakePort& port);
    // Clears the registration if it is this port's.
    static void Clear(CameraShakePort& port);
    // Shakes the registered camera, if any.
    static void ShakeCurrent(const Vector3& force);

    // A short shake: an offset of up to `force` (metres, in the camera's own axes) that dies away.
    virtual void Shake(const Vector3& force) = 0;

protected:
    ~CameraShakePort() = default;
};
