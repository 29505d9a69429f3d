/*
 * Hides its own mesh once play starts; an object without a MeshRenderer is left as it is.
 */
#include "city/Waypoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/render/MeshRenderer.h"

GP_REGISTER(Waypoint)

void Waypoint::VisitMethods(MethodTable<Waypoint>& m) { (void)m; }

void Waypoint::Start() {
    if (auto* shown = GetComponent<MeshRenderer>()) shown->SetEnabled(false);
}
