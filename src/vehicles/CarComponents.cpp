/*
 * Keeps a car's camera distance up to date and clears its seat when the hero takes it. The
 * distance is changed in the car's own cameraViewSetting, which DriveVehicle copies to the follow
 * camera on each seated frame. DriveVehicle lowers `driving`, and the next Update answers by
 * throwing out a seated AI driver.
 */
#include "vehicles/CarComponents.h"

#include "missions/AchievementUpdater.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "state/GlobalConstant.h"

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
    f("weaponBoxes", weaponBoxes);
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
    // Update changes the setting itself, so the scene's value has to be kept apart to find the way
    // back.
    temDistnce = cameraViewSetting.distance;
    if (transformationBtn) transformationBtn->onClick.AddListener([this] { TransformationToChar(); });
}

void CarComponents::Update() {
    const float dt = Time::deltaTime;
    float& distance = cameraViewSetting.distance;
    // The target moves along with the value, so the distance grows about 0.9 units a second (0.3 *
    // 3) for as long as the shift lasts.
    if (GlobalConstant::isPowerShifting)
        distance = Mathf::Lerp(distance, distance + 0.3f, 3 * dt);
    else if (distance != temDistnce)
        distance = Mathf::MoveTowards(distance, temDistnce, 5 * dt);

    // ThrowOutDriver clears `driver`, so this fires once per driver although `driving` stays
    // false.
    if (driver && !driving) ThrowOutDriver();
}

// The AI driver falls out at the handle as a limp body and is removed 10 s later.
void CarComponents::ThrowOutDriver() {
    Transform& body = *driver;
    if (handleTrigger) body.SetPositionAndRotation(handleTrigger->position(), handleTrigger->rotation());
    // Freed from animation, the parts fall under physics; they need their colliders to land on the
    // street.
    for (Rigidbody* part : body.GetComponentsInChildren<Rigidbody>(true)) part->isKinematic = false;
    for (Collider* part : body.GetComponentsInChildren<Collider>(true)) part->SetEnabled(true);
    // An empty list has no valid index to draw, so the body then falls silently.
    if (!deathSoundClips.empty()) {
        if (AudioSource* voice = body.GetComponent<AudioSource>()) {
            voice->clip = deathSoundClips[Random::Range(0, static_cast<int>(deathSoundClips.size()))];
            voice->Play();
        }
    }
    if (taxi || van) AchievementUpdater::Instance().Add("STEAL VEHICLE", 1);
    Object::Destroy(&body.gameObject(), 10);
    // Detached with his world pose kept, so the body stays behind when the car drives off during
    // the 10 s.
    body.SetParent(nullptr, true);
    driver = nullptr;
}
