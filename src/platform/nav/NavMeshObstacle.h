#pragma once
// An obstacle that agents keep clear of, in one of two ways:
// - not carving (moving things): it takes part in the crowd's local avoidance as a body that never
//   moves on its own (a box counts as the circle around its footprint); paths go through it and
//   agents steer around it on the way;
// - carving (standing things): its box, grown by the agent radius, is cut out of the navmesh, so
//   paths go around it; moved by more than carvingMoveThreshold, it is cut again at its new place
//   (the tiles it touches are rebuilt).
#include "platform/core/Component.h"
#include "platform/math/Math.h"

struct NavWorld;
struct NavCarveBox;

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
    float carvingMoveThreshold = 0.1f;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float footprintRadius() const;
    NavCarveBox carveBox() const;  // its world-space bounds
    bool isInCrowd() const { return index_ >= 0; }

    // ---- used by the nav system ------------------------------------------------------------
    void PreStep(NavWorld* world);
    void Detach();
    NavWorld* world() const { return world_; }

private:
    NavWorld* world_ = nullptr;
    int index_ = -1;
};
