#pragma once
// A coin on the road (tagged "coin"), paid for when a vehicle takes it: a collider tagged "Vehicle"
// entering it destroys the coin, and so does a traffic vehicle's own coin contact (TrafficVehicle,
// which also covers the hero's car, tagged "P_Vehicle" while he drives). As it goes the coin plays
// `coisSound`, pays kCoinValue into the stored balance while the HUD is there (its coin label follows
// the balance), and sets its pick-up effect free with its own end (DestroyVfx) switched on; an effect
// without one goes kVfxLifetime seconds later all the same.
//
// Only a coin destroyed during play pays: one swept away with its scene (a scene change, the end of
// the game) pays nothing, as it was never picked up.
#include "effects/DestroyVfx.h"
#include "platform/core/Component.h"

class AudioSource;
class Collider;
class GameUI;

class CollectCoins : public Behaviour {
    GP_OBJECT(CollectCoins, Behaviour)
public:
    static constexpr int kCoinValue = 10;
    // The pick-up effect's life once it is set free (the small effects' fixed half second).
    static constexpr float kVfxLifetime = DestroyVfx::kLifetime;

    Ref<GameObject> coinVfx;     // pick-up effect, inactive under the coin (optional)
    Ref<AudioSource> coisSound;  // plays when enabled (optional)
    Ref<GameUI> ui;              // found on start

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroy() override;

    void VisitFields(FieldVisitor& f) override;
};
