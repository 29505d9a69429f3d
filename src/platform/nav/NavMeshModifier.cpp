/*
 * Registers the component and ties its three settings to their scene-data keys.
 */
#include "platform/nav/NavMeshModifier.h"

#include "platform/core/Reflect.h"

GP_REGISTER(NavMeshModifier)

void NavMeshModifier::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("ignoreFromBuild", ignoreFromBuild);
    f("overrideArea", overrideArea);
    f("area", area);
}
