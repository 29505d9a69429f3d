#include "vehicles/CarComponents.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Button.h"

GP_REGISTER(CarComponents)

void CarComponents::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("handleTrigger", handleTrigger);
    f("handleTrigger2", handleTrigger2);
    f("door", door);
    f("door2nd", door2nd);
    f("sitPoint", sitPoint);
    f("sitPoint2", sitPoint2);
    f("driver", driver);
    f("deathSoundClips", deathSoundClips);
    f("cameraViewSetting", cameraViewSetting);
    f("taxi", taxi);
    f("van", van);
    f("driving", driving);
    f("mutalkaChar", mutalkaChar);
    f("actualChar", actualChar);
    f("dummyTrafmationCar", dummyTrafmationCar);
    f("actualCar", actualCar);
    f("posChar", posChar);
    f("transformationBtn", transformationBtn);
    f("transformationDelay", transformationDelay);
    f("temDistnce", temDistnce);
}

void CarComponents::VisitMethods(MethodTable<CarComponents>& m) {
    m("TransformationToChar", &CarComponents::TransformationToChar);
    m("DelayInCharactivation", &CarComponents::DelayInCharactivation);
}

void CarComponents::Start() {
    temDistnce = cameraViewSetting.distance;
    if (transformationBtn) transformationBtn->onClick.AddListener([this] { TransformationToChar(); });
}

void CarComponents::Update() {}

void CarComponents::ThrowOutDriver() {}
