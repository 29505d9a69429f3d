/*
 * Polls the barrel's health each frame and swaps the barrel for its explosion once.
 */
#include "weapons/ExplosiveBarrel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "state/StatusInGame.h"

GP_REGISTER(ExplosiveBarrel)

void ExplosiveBarrel::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("explosion", explosion);
    f("exploded", exploded);
}

void ExplosiveBarrel::Awake() { status = GetComponent<StatusInGame>(); }

void ExplosiveBarrel::Update() {
    if (exploded || !status || status->hp > 0) return;
    // Raised before the spawn, so a later Update stops at the first check and cannot spawn a
    // second explosion.
    exploded = true;
    if (explosion) Instantiate(explosion, transform().position(), Quaternion::identity());
    Destroy(&gameObject());
}
