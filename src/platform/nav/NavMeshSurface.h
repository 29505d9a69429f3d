#pragma once
// The build settings of a scene's navmesh (at most one per scene; read from scene data by the
// builder). Without one, the defaults of NavMeshBuildSettings apply.
//   {"type": "NavMeshSurface", "agentRadius": 0.5, "agentHeight": 2, "agentClimb": 0.4,
//    "agentSlope": 45, "voxelSize": 0.25, "tileSize": 128}
#include "platform/core/Component.h"

class NavMeshSurface : public Behaviour {
    GP_OBJECT(NavMeshSurface, Behaviour)
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float voxelSize = 0.25f;
    int tileSize = 128;
    void VisitFields(FieldVisitor& f) override;
};
