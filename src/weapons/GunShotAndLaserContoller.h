#pragma once
// The gun of an enemy gunner. While its AI character (parent) engages the hero: every fireRate s a
// shot takes `demage` from the hero, wherever the laser ends, and shows the impact effect at the
// laser's last hit point; every reloadTime s it pauses 2.2 s to reload ("IsReload"); for 0.2 s
// after each shot the laser line runs from the muzzle toward the hero's "Forward" child to the first
// collider on `layer` (500 units into the open without one). Both timers stand still while the
// gunner is idle or reloading. The hero's death hides the laser and stops the shots.
#include "platform/core/Engine.h"

class AICharacterControl;
class Animator;
class LineRenderer;

class GunShotAndLaserContoller : public Behaviour {
    GP_OBJECT(GunShotAndLaserContoller, Behaviour)
public:
    static constexpr float kShotShowTime = 0.2f;
    static constexpr float kReloadLength = 2.2f;
    static constexpr float kMissLength = 500;

    // Scene data.
    Ref<AICharacterControl> parent;  // the gunner's AI character
    Ref<Transform> startPos;
    float demage = 0.5f;
    float fireRate = 1;
    float reloadTime = 10;
    LayerMask layer = ~(1 << 2);
    Ref<GameObject> hitParticle;

    // Run time.
    Ref<LineRenderer> lr;
    Ref<Animator> anim;
    bool isFire = false, isReloading = false;
    float delay = 0, delayReload = 0;
    Vector3 hitPoint;

    void IsFireFalse();
    void IsReloadingFalse();

    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GunShotAndLaserContoller>& m);

private:
    void ShowLaser(bool on);
    Transform* HeroAim() const;
};
