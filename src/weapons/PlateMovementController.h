#pragma once
// One plate of the plate-shooting game (PlatesSpawnController), on the plate's root with its
// Animator. Each activation picks one of the plate's flight paths: blendIndex, a random whole
// number 0 to 5, goes to the animator's float "Blend" (the controller blends its paths by it); the
// cash text shows the balance.
//
// GetHitted (a shot of the first-person gun: the plate is a ShotTarget) pays by plateType, 0 brown
// 5 coins, 1 silver 20, 2 gold 50, onto the stored "coins" with `money` following the new balance;
// silver and gold leave their particle effect where the plate was. Then the spawner sends up the
// next plates, flashes the cash icon, shows the balance, counts the plate down, and the plate goes.
#include "platform/core/Engine.h"
#include "platform/packages/ShotTarget.h"

class Animator;
template <class C>
class MethodTable;

class PlateMovementController : public Behaviour, public ShotTarget {
    GP_OBJECT(PlateMovementController, Behaviour)
public:
    static constexpr int kPathCount = 6;  // blend indexes 0..5

    int plateType = 0;  // 0 brown, 1 silver, 2 gold
    Prefab particleGold, particleSilver;
    Ref<Animator> anim;
    float blendIndex = 0;

    void GetHitted();
    // Coins a plate of this type pays.
    static int Reward(int plateType);

    void OnShot(const RaycastHit& hit) override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<PlateMovementController>& m);
    void OnEnable() override;
};
