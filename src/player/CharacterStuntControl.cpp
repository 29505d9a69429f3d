/*
 * Passes calls by name on to an animator as triggers, all through Fire, and switches scene objects
 * on or off for Land and ActiveOther.
 */
#include "player/CharacterStuntControl.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(CharacterStuntControl)

void CharacterStuntControl::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("anim", anim);
    f("other", other);
    f("particle", particle);
}

// The strings are the names the methods are found by, so they must stay even if a method is
// renamed.
void CharacterStuntControl::VisitMethods(MethodTable<CharacterStuntControl>& m) {
    m("RightTurn", &CharacterStuntControl::RightTurn);
    m("RightTurnOff", &CharacterStuntControl::RightTurnOff);
    m("Land", &CharacterStuntControl::Land);
    m("Idle", &CharacterStuntControl::Idle);
    m("Run", &CharacterStuntControl::Run);
    m("ActiveOther", &CharacterStuntControl::ActiveOther);
}

void CharacterStuntControl::Fire(const char* trigger) {
    if (anim) anim->SetTrigger(trigger);
}

void CharacterStuntControl::RightTurn() { Fire("RightTurn"); }
void CharacterStuntControl::RightTurnOff() { Fire("RightTurnOff"); }
void CharacterStuntControl::Idle() { Fire("Idle"); }
void CharacterStuntControl::Run() { Fire("Run"); }

// The particle goes out even when no animator is set, as only Fire depends on one.
void CharacterStuntControl::Land() {
    if (particle) particle->SetActive(false);
    Fire("Land");
}

// Null entries are skipped, and this object goes off last, after its replacements are on.
void CharacterStuntControl::ActiveOther() {
    for (auto& go : other)
        if (go) go->SetActive(true);
    gameObject().SetActive(false);
}
