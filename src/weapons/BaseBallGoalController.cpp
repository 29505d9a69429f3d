/*
 * Turns a ball's first contact with a ring into one payout: the paid flag goes up before the
 * effect and the coins, and later contacts return at the top until Rearm clears it.
 */
#include "weapons/BaseBallGoalController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(BaseBallGoalController)

void BaseBallGoalController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("reward", reward);
    f("scored", scored);
}

void BaseBallGoalController::OnTriggerEnter(Collider& other) {
    if (scored || !other.CompareTag("Ring")) return;
    scored = true;
    Transform& ring = other.transform();
    if (ring.childCount() > 0) {
        GameObject& effect = ring.GetChild(0)->gameObject();
        effect.SetActive(true);
        // Lit again by a later goal, the effect plays again.
        for (ParticleSystem* p : effect.GetComponentsInChildren<ParticleSystem>()) p->Play();
    }
    // The result replaces the money in play, so the reward is not added to it a second time.
    GlobalConstant::money = Data::AddCoins(reward);
}
