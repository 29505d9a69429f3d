#pragma once
// The menu camera: each frame it moves toward `target`'s position and rotation, by linear
// interpolation with factor frame time x `speed`, so it glides to whatever spot the menu points it at
// (MenuPage sets the target per page). Without a target it stays where it is.
#include "platform/core/Engine.h"

class Transform;

class MainMenuCamera : public Behaviour {
    GP_OBJECT(MainMenuCamera, Behaviour)
public:
    Ref<Transform> target;
    float speed = 1;

    void Update() override;
    void VisitFields(FieldVisitor& f) override;
};
