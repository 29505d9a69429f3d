#include "city/ActiveParentEnemy.h"

#include "city/AICharacterControl.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

GP_REGISTER(ActiveParentEnemy)

void ActiveParentEnemy::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("parent", parent);
}

void ActiveParentEnemy::VisitMethods(MethodTable<ActiveParentEnemy>& m) { (void)m; }

void ActiveParentEnemy::OnTriggerEnter(Collider& other) {
    Debug::Log("triggered");
    if (!other.CompareTag("Player")) return;
    // The character may be dead and gone by now; its volume then has nobody to wake.
    if (!parent) return;
    parent->activeEnemy = true;
    parent->charaterAction = CharacterAction::PoliceManStatic;
    Debug::Log("triggered with player");
}
