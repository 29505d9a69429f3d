/*
 * Breaks a shot bottle and counts it toward the run's target. The free function finds the
 * component on the hit object and calls BottleBlast, which counts the kill, lights the burst and
 * settles the win before it removes the bottle.
 */
#include "weapons/BottleEffectController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "state/GlobalConstant.h"

GP_REGISTER(BottleEffectController)

namespace {
// Long enough for the burst's shards to settle; the effect lives on without its bottle.
constexpr float kBurstLifetime = 4;
}  // namespace

void BottleEffectController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("paticleEffect", paticleEffect);
    f("Pos", Pos);
    f("blasted", blasted);
}

void BottleEffectController::VisitMethods(MethodTable<BottleEffectController>& m) {
    m("BottleBlast", &BottleEffectController::BottleBlast);
}

void BottleEffectController::BottleBlast() {
    if (blasted) return;
    blasted = true;
    ++GlobalConstant::totalKill;
    if (paticleEffect) paticleEffect->SetActive(true);
    // With a target of 5 the fifth kill wins, and a sixth leaves the run won.
    if (GlobalConstant::totalKill >= GlobalConstant::targetKill) GlobalConstant::isGameSuccess = true;
    if (paticleEffect) {
        Destroy(paticleEffect.get(), kBurstLifetime);
        // Without a parent the burst is not destroyed along with the bottle.
        paticleEffect->transform().SetParent(nullptr, true);
    }
    Destroy(&gameObject());
}

namespace BottleEffectControllerCalls {
void BottleBlast(const GameObject& bottle) {
    if (auto* c = bottle.GetComponent<BottleEffectController>()) c->BottleBlast();
}
}  // namespace BottleEffectControllerCalls
