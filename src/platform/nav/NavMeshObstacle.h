#pragma once
// A moving or standing obstacle that agents steer around. It takes part in the crowd's local
// avoidance as a body that never moves on its own (a box counts as the circle around its
// footprint); agents plan their paths through it and avoid it on the way. `carving` is read for
// scene data but paths are not re-planned around obstacles (no run-time navmesh cutting).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

struct NavWorld;

enum class NavMeshObstacleShape { Capsule, Box };
GP_ENUM(NavMeshObstacleShape, Capsule, Box)

class NavMeshObstacle : public Behaviour {
    GP_OBJECT(NavMeshObstacle, Behaviour)
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center{};
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2.0f;
    bool carving = false;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float footprintRadius() const;
    bool isInCrowd() const { return index_ >= 0; }

    // ---- used by the nav system ------------------------------------------------------------
    void PreStep(NavWorld* world);
    void Detach();
    NavWorld* world() const { return world_; }

private:
    NavWorld* world_ = nullptr;
    int index_ = -1;
};
