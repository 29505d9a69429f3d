#pragma once
// An agent walking the navigation mesh of its scene, one of that scene's DetourCrowd. Its object
// follows the crowd's simulated position (updatePosition) and turns toward its velocity at
// angularSpeed degrees a second (updateRotation). Moving the object by hand (or by physics)
// takes the agent there, keeping its destination: a short move that the mesh allows (a physics
// step, a push) carries it along the surface with its path and speed; a longer one, or one across
// a wall, places it anew there, as Warp does.
//
// remainingDistance is infinite while no path is known (no destination, or the path is still being
// searched); once the agent is within stoppingDistance of the path's end it brakes and stays
// there, with hasPath still true, until a new destination or ResetPath. isStopped halts it on
// its path; clearing it goes on. The fields may be changed at any time; they take effect on the
// next step.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/nav/NavMesh.h"

struct NavWorld;
template <class C>
class MethodTable;

enum class ObstacleAvoidanceType {
    NoObstacleAvoidance,
    LowQualityObstacleAvoidance,
    MedQualityObstacleAvoidance,
    GoodQualityObstacleAvoidance,
    HighQualityObstacleAvoidance
};
GP_ENUM(ObstacleAvoidanceType, NoObstacleAvoidance, LowQualityObstacleAvoidance, MedQualityObstacleAvoidance,
        GoodQualityObstacleAvoidance, HighQualityObstacleAvoidance)

class NavMeshAgent : public Behaviour {
    GP_OBJECT(NavMeshAgent, Behaviour)
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    int avoidancePriority = 50;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;
    int areaMask = -1;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // False (and no path) when the point is not near the mesh or the agent is not on it.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    void ResetPath();
    bool Warp(const Vector3& position);
    void Move(const Vector3& offset);

    bool hasPath() const { return hasPath_; }
    bool pathPending() const;
    bool isOnNavMesh() const { return index_ >= 0; }
    float remainingDistance() const;
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 nextPosition()
        const;  // the simulated position (differs from the object's without updatePosition)
    Vector3 steeringTarget() const;
    bool CalculatePath(const Vector3& target, NavMeshPath& path) const;

    // By name, for scene bindings and scenarios: ResetPath.
    static void VisitMethods(MethodTable<NavMeshAgent>& m);

    // ---- used by the nav system ------------------------------------------------------------
    void PreStep(NavWorld* world);
    void PostStep(float dt);
    void Detach();
    NavWorld* world() const { return world_; }  // the world is going away

private:
    bool Attach(NavWorld* world);
    // Follows a short move of the object along the mesh; false when it has to be placed anew.
    bool Follow(const Vector3& objectPosition);
    void PushParams();
    void RequestTarget();
    NavWorld* world_ = nullptr;
    int index_ = -1;
    Vector3 destination_{};
    Vector3 pathEnd_{};  // the destination projected onto the mesh
    bool hasDestination_ = false;
    bool hasPath_ = false;
    bool arrived_ = false;
    bool stoppedApplied_ = false;
    Vector3 lastWritten_{};
    bool reportedOff_ = false;
    float brakeSpeed_ = -1;  // speed cap while braking toward the end, -1 none
    struct Applied {
        float speed = -1, acceleration = -1, radius = -1, height = -1;
        int priority = -1, avoidance = -1, mask = 0;
    } applied_;
};
