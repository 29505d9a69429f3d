/*
 * Registers the component and ties the navmesh build settings it holds to their keys in scene
 * data.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/core/Reflect.h"

GP_REGISTER(NavMeshSurface)

void NavMeshSurface::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("agentRadius", agentRadius);
    f("agentHeight", agentHeight);
    f("agentClimb", agentClimb);
    f("agentSlope", agentSlope);
    f("voxelSize", voxelSize);
    f("tileSize", tileSize);
}
