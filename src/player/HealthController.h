#pragma once
// The hero's side of the health model. Health itself is GlobalConstant::playerHealth (full at
// 100), lowered by many hands; this behaviour resets it at the start of play, takes enemy melee
// hits, picks up health bags and money, marks the gun-shop area and turns a health of zero into
// death: game over, a corpse in the hero's place, the hero's control switched off.
//
// Contacts keep working while the behaviour is disabled (the rope powers switch it off), so hits
// and pickups still apply then; only the per-frame death check pauses.
#include <vector>

#include "platform/core/Component.h"

class Animator;
class SoundManger;
class ThirdPersonUserControl;
template <class C>
class MethodTable;

class HealthController : public Behaviour {
    GP_OBJECT(HealthController, Behaviour)
public:
    float HP = 100;        // playerHealth as seen this frame
    Prefab bloodparticle;  // spawned at particlePos on an enemy's melee hit, for 1 s
    Ref<Transform> particlePos;
    Prefab deadTemplate;                       // corpse placed where the hero died
    std::vector<int> coins = {200, 300, 400};  // what one money pickup may pay
    Ref<Animator> animator;                    // found on start
    Ref<ThirdPersonUserControl> controler;     // found on start
    Ref<SoundManger> soundManager;             // found on start
    bool isDead = false;                       // death already handled
    bool ishited = false;                      // kept for scene data; nothing reads it

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Game over's side on the hero: achievement progress, control off, corpse, hero object off.
    void PlayerDead();
    // Switches the animator, capsule, character mover and control back on. It does not revive:
    // the object stays inactive, health and isDead stay as they are.
    void RecoverPlayer();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<HealthController>& m);
};
