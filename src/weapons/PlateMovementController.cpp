/*
 * A pooled plate's time in play, from activation to hit. Being switched on picks a path and
 * refreshes the cash text; a shot leads to the payout, the spawner's next move and the plate
 * switching itself off. The plate is not destroyed, so what must be fresh for each flight belongs
 * in OnEnable. The spawner is reached through its static instance, and without one the coins are
 * still paid.
 */
#include "weapons/PlateMovementController.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "weapons/PlatesSpawnController.h"

GP_REGISTER(PlateMovementController)

namespace {
constexpr float kBurstLife = 2;  // seconds a silver or gold burst stays
}  // namespace

void PlateMovementController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("plateType", plateType);
    f("particleGold", particleGold);
    f("particleSilver", particleSilver);
    f("anim", anim);
    f("blendIndex", blendIndex);
}

void PlateMovementController::VisitMethods(MethodTable<PlateMovementController>& m) {
    m("GetHitted", &PlateMovementController::GetHitted);
}

int PlateMovementController::Reward(int type) {
    switch (type) {
        case 0:
            return 5;
        case 1:
            return 20;
        case 2:
            return 50;
        default:
            return 0;
    }
}

namespace {
void ShowBalance() {
    PlatesSpawnController* spawner = PlatesSpawnController::instance.get();
    if (spawner && spawner->cashText) spawner->cashText->text = std::to_string(Data::GetCoins());
}
}  // namespace

void PlateMovementController::OnEnable() {
    // The integer range leaves out its upper end, so kPathCount 6 gives 0 to 5.
    blendIndex = static_cast<float>(Random::Range(0, kPathCount));
    if (!anim) anim = GetComponent<Animator>();
    if (anim) anim->SetFloat("Blend", blendIndex);
    ShowBalance();
}

void PlateMovementController::OnShot(const RaycastHit&) { GetHitted(); }

void PlateMovementController::GetHitted() {
    // Where the plate is seen: its collider flies the path below the root.
    const Collider* shape = GetComponentInChildren<Collider>();
    const Vector3 at = shape ? shape->transform().position() : transform().position();
    // Brown plates, and types outside 0 to 2, have no burst; the latter also pay 0 coins.
    const Prefab* burst = plateType == 1 ? &particleSilver : (plateType == 2 ? &particleGold : nullptr);
    if (burst && *burst) {
        // The burst outlives the plate, and goes once it has played: the game lasts long enough
        // for hundreds of hits.
        if (GameObject* fx = Object::Instantiate(*burst, at, Quaternion::identity()))
            Object::Destroy(fx, kBurstLife);
    }
    // Paid before ShowBalance below, which reads the stored coins again and so shows the new sum.
    GlobalConstant::money = Data::AddCoins(Reward(plateType));

    PlatesSpawnController* spawner = PlatesSpawnController::instance.get();
    if (spawner) {
        // This plate is still active here, so ActiveElement passes over it and cannot send it
        // straight back up.
        spawner->ActiveElement();
        spawner->CashIconCoroCall();
    }
    ShowBalance();
    --PlatesSpawnController::currentActiveElements;
    // Being inactive is what marks a plate as free, so this comes last.
    gameObject().SetActive(false);
}
