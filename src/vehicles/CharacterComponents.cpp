/*
 * Lists the hero's switchable parts for the field visitor; DriveVehicle::ComponentsStatus tests
 * each reference first, so an unset part is skipped there.
 */
#include "vehicles/CharacterComponents.h"

#include "platform/nav/NavMeshObstacle.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/ThirdPersonUserControl.h"

void CharacterComponents::VisitFields(FieldVisitor& f) {
    f("rigidbody", rigidbody);
    f("collider", collider);
    f("navMeshObstacle", navMeshObstacle);
    f("thirdPersonCharacter", thirdPersonCharacter);
    f("thirdPersonUserControl", thirdPersonUserControl);
}
