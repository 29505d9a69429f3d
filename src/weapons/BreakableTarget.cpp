/*
 * Polls a health record and takes its object through a cycle of breaking and standing up again.
 * Update breaks it and schedules Restore, which refills the health and brings back the model and
 * colliders; the broken flag keeps Update from breaking it again in between.
 */
#include "weapons/BreakableTarget.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "state/StatusInGame.h"
#include "weapons/EffectsPool.h"

GP_REGISTER(BreakableTarget)

namespace {
constexpr float kFullHealth = 100;
constexpr float kEffectLifetime = 1.5f;
}  // namespace

void BreakableTarget::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("intact", intact);
    f("breakEffect", breakEffect);
    f("respawnTime", respawnTime);
    f("broken", broken);
    f("timesBroken", timesBroken);
}

void BreakableTarget::VisitMethods(MethodTable<BreakableTarget>& m) {
    m("Restore", &BreakableTarget::Restore);
}

void BreakableTarget::Awake() { status = GetComponent<StatusInGame>(); }

void BreakableTarget::Update() {
    if (broken || !status || status->hp > 0) return;
    broken = true;
    ++timesBroken;
    if (breakEffect)
        EffectsPool::SpawnOrCopy(breakEffect, transform().position(), transform().rotation(),
                                 kEffectLifetime);
    if (intact) intact->SetActive(false);
    // Colliders go off with the model, so shots pass through the place while the target is down.
    for (Collider* c : GetComponents<Collider>()) c->SetEnabled(false);
    Invoke("Restore", respawnTime, [this] { Restore(); });
}

void BreakableTarget::Restore() {
    broken = false;
    // Health must be back above 0 here, or the next Update would break the target again.
    if (status) status->hp = kFullHealth;
    if (intact) intact->SetActive(true);
    for (Collider* c : GetComponents<Collider>()) c->SetEnabled(true);
}
