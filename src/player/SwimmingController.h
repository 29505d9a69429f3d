#pragma once
// The hero's swimming and drowning.
//
// Swimming starts only when the scene calls SwimngOnVehicle (a SwimmingStartVolume at a pool's
// surface does): the "isSwimming" animation, the head look off, GlobalConstant::isSwmming raised
// (the hero's control then plays the swimming sound while he moves). Leaving a volume tagged "pool"
// ends it and gives the hero's body its gravity back.
//
// Drowning: every physics step the hero stays in a "pool" volume with health at 0 or more adds one
// more repeating DecreaseHp (one a step, however many of his colliders are in the water) (first after 0.2 s,
// then every 0.1 s: 10 points a second each). The drains are never cancelled, also not on leaving the water:
// by design any time spent in a pool is fatal, the sooner the longer the hero stayed. They end with this
// behaviour (the hero's object). The death itself is HealthController's; GameOver is for scene bindings.
#include "platform/core/Engine.h"
#include "platform/math/Math.h"

class Animator;
class AudioSource;
class Material;
template <class C>
class MethodTable;

class SwimmingController : public Behaviour {
    GP_OBJECT(SwimmingController, Behaviour)
public:
    Ref<Animator> animator;  // the hero's; its own object's when the scene leaves it empty
    bool isSwimming = false;
    // Kept for the scene's data; the swimming and drowning rules do not read them.
    float upRange = 18;
    float force = 10;
    bool defaultFog = false;
    Color defaultFogColor = Color::white();
    float defaultFogDensity = 0;
    Ref<Material> defaultSkybox;
    Ref<Material> noSkybox;
    Ref<AudioSource> audioSource;
    int status = 0;
    bool isRun = false;

    // The hero starts swimming.
    void SwimngOnVehicle();
    // One drowning tick: 1 point of health; the drowning achievement when exactly 1 is left.
    void DecreaseHp();
    void GameOver();

    // Drains started so far (each one a repeating DecreaseHp).
    int drainsStarted() const { return drainsStarted_; }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<SwimmingController>& m);
    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetHeadLook(bool on);
    int drainsStarted_ = 0;
    bool drainedThisStep_ = false;
};
