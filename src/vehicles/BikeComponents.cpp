#include "vehicles/BikeComponents.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflect.h"
#include "platform/packages/BikeController.h"
#include "platform/physics/Rigidbody.h"

GP_REGISTER(BikeComponents)

void BikeComponents::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("handleTrigger", handleTrigger);
    f("sitPoint", sitPoint);
    f("driver", driver);
    f("deathSoundClips", deathSoundClips);
    f("driving", driving);
    f("forcePoint", forcePoint);
    f("cameraViewSetting", cameraViewSetting);
    f("bikeControl", bikeControl);
}
