#pragma once
// A plain physics-bullet shooter (placed only where a scene wants one, never on the city's hero,
// where F gets into vehicles): F pressed fires a copy of bulletTemplate from the main camera, its
// body at `speed` along its forward, removed after 2 s.
#include "platform/core/Engine.h"

class ShootingController : public Behaviour {
    GP_OBJECT(ShootingController, Behaviour)
public:
    static constexpr float kBulletLifetime = 2;

    Prefab bulletTemplate;
    Ref<Transform> bulletSpawn;  // the main camera from start
    float speed = 10;

    void Fire();

    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ShootingController>& m);
};
