/*
 * Hands one vehicle's framing to the follow camera by overwriting its four matching settings; the
 * camera's target and enabled state are left to the caller.
 */
#include "vehicles/CameraViewSetting.h"

#include "platform/packages/VehicleCamera.h"

void CameraViewSetting::CopyInto(VehicleCamera& camera) const {
    camera.cameraSwitchView = cameraViews;
    camera.distance = distance;
    camera.height = height;
    camera.Angle = Angle;
}

void CameraViewSetting::VisitFields(FieldVisitor& f) {
    f("cameraViews", cameraViews);
    f("distance", distance);
    f("height", height);
    f("Angle", Angle);
}
