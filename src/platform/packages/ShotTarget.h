#pragma once
// What a first-person gun's shot can hit. A behaviour that also derives from ShotTarget hears every
// shot whose ray meets one of its object's colliders or a collider of an object below it (the
// nearest object up the hierarchy that carries targets takes the shot, each of its targets once).
// The gun calls it in its frame, after the impact effect is placed.
struct RaycastHit;

class ShotTarget {
public:
    virtual void OnShot(const RaycastHit& hit) = 0;

protected:
    ~ShotTarget() = default;
};
