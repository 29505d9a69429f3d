#pragma once
// How the vehicle follow camera frames one vehicle: copied into it while the hero drives.
#include <vector>

#include "platform/core/Engine.h"

class VehicleCamera;

struct CameraViewSetting {
    std::vector<Ref<Transform>> cameraViews;  // the follow camera's switchable views
    float distance = 5;
    float height = 1;
    float Angle = 20;

    // Puts the views, distance, height and angle into the follow camera.
    void CopyInto(VehicleCamera& camera) const;
    void VisitFields(FieldVisitor& f);
};
