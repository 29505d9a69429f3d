/*
 * Takes the hero from walking to riding and back. While he stands in a handle's trigger,
 * OnTriggerStay polls the get-in request; TakeHandle then stores the vehicle's parts and raises
 * gettingOnCar or gettingOnBike. From there Update runs GetinCar or GetinBike each frame, a state
 * machine paced by the animator's normalized time. SitIn joins the car machine directly at its
 * seated state. PlayerHit breaks off a bike ride and arms FallCheck, which waits for a surface
 * below and leads to Recover. The sequences share the stored handle and seat and the
 * GlobalConstant flags.
 */
#include "vehicles/DriveVehicle.h"

#include "audio/SoundManger.h"
#include "missions/AchievementUpdater.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/HeadLookController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/packages/VehicleController.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"
#include "vehicles/GetInSteps.h"
#include "weapons/BallThrowContoller.h"

GP_REGISTER(DriveVehicle)

namespace {

using getin::VehicleRoot;

// Accepts null, which callers pass when the vehicle has no controller or the controller has no
// such sound.
void PlaySound(AudioSource* source) {
    if (source) source->Play();
}

}  // namespace

void DriveVehicle::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("characterComponents", characterComponents);
    f("playerCarStatus", playerCarStatus);
    f("playerBikeStatus", playerBikeStatus);
    f("carComponents", carComponents);
    f("tranformationDummyCar", tranformationDummyCar);
    f("actualChar", actualChar);
    f("carSpawnPos", carSpawnPos);
    f("TransformationBtn", TransformationBtn);
    f("gettingOnCar", gettingOnCar);
    f("gettingOnBike", gettingOnBike);
    f("bikeComponents", bikeComponents);
    f("handleTrigger", handleTrigger);
    f("door", door);
    f("sitPoint", sitPoint);
    f("TopParent", TopParent);
    f("isGround", isGround);
    f("isRecover", isRecover);
}

// FallCheck invokes Recover and LateToFall by name alone, so those strings must stay equal to the
// ones registered here.
void DriveVehicle::VisitMethods(MethodTable<DriveVehicle>& m) {
    m("GetinCar", &DriveVehicle::GetinCar);
    m("GetinBike", &DriveVehicle::GetinBike);
    m("ComponentsStatus", &DriveVehicle::ComponentsStatus);
    m("PlayerHit", &DriveVehicle::PlayerHit);
    m("incarSoundPlay", &DriveVehicle::incarSoundPlay);
    m("Recover", &DriveVehicle::Recover);
    m("LateToFall", &DriveVehicle::LateToFall);
    m("TransformToDrive", &DriveVehicle::TransformToDrive);
    m("DelayCarActivation", &DriveVehicle::DelayCarActivation);
}

void DriveVehicle::Start() {
    // Saved before a handle can be taken, because TakeHandle and SitIn overwrite carComponents
    // with whichever car is entered.
    robotCar_ = carComponents;
    // A component on the hero himself wins; his children are searched when he has none. The head
    // look below follows the same rule.
    anim = GetComponent<Animator>();
    if (!anim) anim = GetComponentInChildren<Animator>();
    headLook = GetComponent<HeadLookController>();
    if (!headLook) headLook = GetComponentInChildren<HeadLookController>();
    soundMangaer = SoundManger::Instance.get();
    // The flags are global, so a value left from an earlier ride would otherwise still hold when
    // this hero starts.
    GlobalConstant::inCar = false;
    GlobalConstant::isOnVehicle = false;
    if (TransformationBtn) TransformationBtn->onClick.AddListener([this] { TransformToDrive(); });
}

// ---- requests and handle detection -------------------------------------------------------------

bool DriveVehicle::EnterRequest() const {
    // Mode 1 reads the F key as held, mode 2 the flag behind the on-screen button; in any other
    // mode there is no request.
    const int mode = VehicleInputManager::controlMode;
    if (mode == 1) return Input::GetKey(KeyCode::F);
    const VehicleInputManager* inputs = VehicleInputManager::Instance.get();
    return mode == 2 && inputs && inputs->drivingRequest;
}

// In mode 2 one flag serves both directions: true asks to get in, and its fall back to false asks
// to get out. A missing input manager has to answer no here, or it would look like a lowered flag
// and push the hero out.
bool DriveVehicle::LeaveRequest() const {
    const int mode = VehicleInputManager::controlMode;
    if (mode == 1) return Input::GetKey(KeyCode::F);
    const VehicleInputManager* inputs = VehicleInputManager::Instance.get();
    return mode == 2 && inputs && !inputs->drivingRequest;
}

void DriveVehicle::ShowGetInButton(bool shown) {
    VehicleInputManager* inputs = VehicleInputManager::Instance.get();
    if (inputs && inputs->getInButton) inputs->getInButton->SetActive(shown);
}

// Contacts come after the physics step, so this runs on every step the hero stands in the handle.
void DriveVehicle::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("HandleTrigger")) return;
    ShowGetInButton(true);
    if (!EnterRequest()) return;
    TakeHandle(other);
}

// Stores the vehicle and raises a flag, but moves nobody: the walk to the handle begins with the
// next Update.
void DriveVehicle::TakeHandle(Collider& handle) {
    HeadLookOn(false);
    GameObject& root = VehicleRoot(handle.transform()).gameObject();
    TrafficDriver* driver = root.GetComponent<TrafficDriver>();
    // A root without a TrafficDriver counts as a car; inCar goes false just for a driver marked as
    // a bike's.
    GlobalConstant::inCar = !(driver && driver->isBike);
    if (ThirdPersonUserControl* control = characterComponents.thirdPersonUserControl.get())
        control->GunHide();
    // Hands on the door: a held ball is thrown, by key as by the touch button.
    BallThrowContollerCalls::HoldingGetFalse(gameObject());

    if (CarComponents* car = root.GetComponent<CarComponents>()) {
        // Tested before the references are stored, so an incomplete car leaves carComponents,
        // handleTrigger and sitPoint as they were. GetinCar cannot run without the handle and
        // seat.
        if (!car->handleTrigger || !car->sitPoint) {
            ReportIncomplete(root, "CarComponents");
            return;
        }
        carComponents = car;
        trafficDriver = driver;
        carControl = root.GetComponent<VehicleController>();
        door = car->door;
        handleTrigger = car->handleTrigger;
        sitPoint = car->sitPoint;
        // One flag goes up and the other down together, so that Update has a single sequence to
        // run.
        gettingOnCar = true;
        gettingOnBike = false;
        GlobalConstant::isOnBike = false;
        ShowGetInButton(false);
    }
    if (BikeComponents* bike = root.GetComponent<BikeComponents>()) {
        if (!bike->handleTrigger || !bike->sitPoint) {
            ReportIncomplete(root, "BikeComponents");
            return;
        }
        // There is no door to store for a bike: `door` keeps its old value, which GetinBike does
        // not read.
        bikeComponents = bike;
        trafficDriver = driver;
        bikeControl = root.GetComponent<BikeController>();
        handleTrigger = bike->handleTrigger;
        sitPoint = bike->sitPoint;
        GlobalConstant::isOnBike = true;
        gettingOnCar = false;
        gettingOnBike = true;
        ShowGetInButton(false);
    }
}

// A vehicle without its handle or seat cannot be entered: said once, and the hero stays on foot.
void DriveVehicle::ReportIncomplete(GameObject& vehicle, const char* part) {
    // OnTriggerStay can lead here on each physics step, so the last vehicle reported is
    // remembered. Just one is held: touching A, then B, then A again logs three errors.
    if (reportedVehicle_.get() == &vehicle) return;
    reportedVehicle_ = &vehicle;
    Debug::LogError("DriveVehicle: ", part, " on '", vehicle.name,
                    "' has no handleTrigger or sitPoint; it cannot be entered");
}

void DriveVehicle::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("HandleTrigger")) return;
    Debug::Log("Trigger not Call");
    ShowGetInButton(false);
    if (ThirdPersonUserControl* control = characterComponents.thirdPersonUserControl.get())
        control->GunShow();
}

void DriveVehicle::Update() {
    // Should both flags be up, the car goes first and the bike waits. FallCheck runs regardless of
    // either, since PlayerHit has already lowered the bike's flag when the fall begins.
    if (gettingOnCar)
        GetinCar();
    else if (gettingOnBike)
        GetinBike();
    FallCheck();
}

// ---- helpers of the sequences ------------------------------------------------------------------

bool DriveVehicle::MoveToward(const Transform& target) { return getin::MoveToward(transform(), target); }

float DriveVehicle::NormalizedTime() const { return getin::NormalizedTime(anim.get()); }

void DriveVehicle::RestartState() { getin::RestartState(anim.get()); }

void DriveVehicle::ApplyVehicleTag(const char* tag) {
    // Finds the vehicle by climbing from the hero, so it works while he is parented to the seat;
    // once he is detached, the climb no longer reaches the car. With isTagChanged set, TopParent
    // is still updated but the tag is left alone.
    TopParent = &VehicleRoot(transform());
    if (!GlobalConstant::isTagChanged) TopParent->gameObject().tag = tag;
}

// Drops the tilt he took over from the vehicle: leaving at angles (12, 90, 5) he ends at (0, 90,
// 0).
void DriveVehicle::KeepHeading() {
    transform().SetRotation(Quaternion::Euler(0, transform().eulerAngles().y, 0));
}

// The framing and target are written before the camera is enabled, so its first frame already
// shows the right vehicle. When `on` is false the view is ignored, which is why PlayerHit can pass
// a default one.
void DriveVehicle::FollowCamera(const CameraViewSetting& view, bool on) {
    TrafficManager* traffic = TrafficManager::Instance.get();
    VehicleCamera* follow = traffic ? traffic->vehicleCamera.get() : nullptr;
    if (!follow) return;
    if (on) {
        view.CopyInto(*follow);
        if (handleTrigger) follow->target = &VehicleRoot(*handleTrigger);
    }
    follow->SetEnabled(on);
}

void DriveVehicle::PlayerCameraOn(bool on) {
    TrafficManager* traffic = TrafficManager::Instance.get();
    if (Behaviour* camera = traffic ? traffic->playerCamera.get() : nullptr) camera->SetEnabled(on);
}

void DriveVehicle::HeadLookOn(bool on) {
    if (headLook) headLook->SetEnabled(on);
}

// Switches the hero between walking (true) and being carried (false). While carried he is
// kinematic, so that physics does not pull him from the seat he is parented to, and interpolation
// is off, as it would smooth the body's own pose against the motion of the seat. Each part is
// optional.
void DriveVehicle::ComponentsStatus(bool active) {
    CharacterComponents& c = characterComponents;
    if (c.thirdPersonUserControl) c.thirdPersonUserControl->SetEnabled(active);
    if (c.thirdPersonCharacter) c.thirdPersonCharacter->SetEnabled(active);
    if (c.navMeshObstacle) c.navMeshObstacle->SetEnabled(active);
    if (c.rigidbody) c.rigidbody->isKinematic = !active;
    if (c.collider) c.collider->SetEnabled(active);
    if (c.rigidbody)
        c.rigidbody->interpolation =
            active ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
}

// ---- the car -----------------------------------------------------------------------------------

void DriveVehicle::GetinCar() {
    CarComponents* car = carComponents.get();
    // If the car, handle or seat is gone, the sequence stands still in its current state.
    if (!car || !handleTrigger || !sitPoint) return;
    const float dt = Time::deltaTime;
    VehicleController* control = carControl.get();
    // Read once, before the switch: a state that changes over restarts the clip, and the next
    // state judges the new time on the following frame. A value of 1 means the clip has played
    // through once.
    const float t = NormalizedTime();
    switch (playerCarStatus) {
        case PlayerCarStatus::Idle:
            // Idle doubles as the approach to the handle; gettingOnCar, not this state, tells
            // whether an entry is under way. Parenting to the seat first, with the world pose
            // kept, makes the hero move along with a car that is still rolling. Both calls repeat
            // until MoveToward reports arrival.
            transform().SetParent(sitPoint.get(), true);
            ComponentsStatus(false);
            if (MoveToward(*handleTrigger)) {
                RestartState();
                if (anim) {
                    // CarStatus keeps step with the states: 1 OpenDoor, 2 inCar, 3 RollDoor, 4
                    // Sit, 5 OutCar, 6 CloseDoor. A new state needs its number in the animator as
                    // well.
                    anim->SetFloat("CarStatus", 1);
                    anim->SetBool("DriveCar", true);
                    anim->Play("Drive Car", 0);
                }
                PlaySound(control ? control->openDoorSound.get() : nullptr);
                playerCarStatus = PlayerCarStatus::OpenDoor;
            }
            break;
        case PlayerCarStatus::OpenDoor:
            GlobalConstant::isOnVehicle = true;
            if (t >= 1) {
                if (anim) anim->SetFloat("CarStatus", 2);
                RestartState();
                playerCarStatus = PlayerCarStatus::inCar;
            } else if (t > 0.6f && door) {
                // The door waits for the last 40% of the clip. Its 45 degrees at 300 a second take
                // 0.15 s; if the clip ends sooner, the door stays where it got to.
                door->SetLocalRotation(
                    Quaternion::RotateTowards(door->localRotation(), Quaternion::Euler(0, 45, 0), 300 * dt));
            }
            if (characterComponents.rigidbody)
                characterComponents.rigidbody->interpolation = RigidbodyInterpolation::None;
            break;
        case PlayerCarStatus::inCar:
            GlobalConstant::isOnVehicle = true;
            // CarComponents::Update reacts to this by throwing out a seated AI driver. It is
            // lowered from the first frame of this state, while the hero's own move to the seat
            // waits until t passes 0.3, so the seat is cleared ahead of him.
            car->driving = false;
            if (t >= 1) {
                if (anim) anim->SetFloat("CarStatus", 3);
                RestartState();
                playerCarStatus = PlayerCarStatus::RollDoor;
            } else if (t > 0.3f) {
                MoveToward(*sitPoint);
            } else {
                // Being a child of the seat, he faces the way the seat does at local identity.
                // Half a turn at 500 degrees a second takes 0.36 s.
                transform().SetLocalRotation(
                    Quaternion::RotateTowards(transform().localRotation(), Quaternion::identity(), 500 * dt));
            }
            break;
        case PlayerCarStatus::RollDoor:
            if (t >= 1) {
                if (anim) anim->SetFloat("CarStatus", 4);
                RestartState();
                PlaySound(control ? control->closeDoorSound.get() : nullptr);
                playerCarStatus = PlayerCarStatus::Sit;
            } else if (t > 0.5f && door) {
                // Closing is slower than opening: 45 degrees at 250 a second take 0.18 s, begun
                // halfway through the clip.
                door->SetLocalRotation(
                    Quaternion::RotateTowards(door->localRotation(), Quaternion::identity(), 250 * dt));
            }
            break;
        case PlayerCarStatus::Sit:
            // The seated settings are applied anew on each frame, so SitIn can jump to this state
            // without setting up the camera, status and tag itself, and a changed camera distance
            // gets through.
            GlobalConstant::isOnVehicle = true;
            // Adding the frame time makes the achievement count seconds at the wheel.
            if (car->taxi) AchievementUpdater::Instance().Add("DRIVE TAXI", dt);
            PlayerCameraOn(false);
            FollowCamera(car->cameraViewSetting, true);
            if (trafficDriver) trafficDriver->vehicleStatus = VehicleStatus::Player;
            ApplyVehicleTag("P_Vehicle");
            if (LeaveRequest()) {
                if (anim) anim->SetFloat("CarStatus", 5);
                RestartState();
                // Takes back the Player status and the tag set a few lines above in this same
                // frame. The tag has to change now, while the hero is still under the seat,
                // because ApplyVehicleTag finds the car through his parents.
                if (trafficDriver) trafficDriver->vehicleStatus = VehicleStatus::EmptyOn;
                ApplyVehicleTag("Vehicle");
                PlaySound(control ? control->openDoorSound.get() : nullptr);
                playerCarStatus = PlayerCarStatus::OutCar;
            }
            break;
        case PlayerCarStatus::OutCar:
            HeadLookOn(true);
            if (soundMangaer) soundMangaer->GamePlay();
            if (t >= 1) {
                if (anim) anim->SetFloat("CarStatus", 6);
                RestartState();
                playerCarStatus = PlayerCarStatus::CloseDoor;
            } else if (t > 0.3f) {
                MoveToward(*handleTrigger);
            } else if (t > 0.1f && door) {
                // Tested after the 0.3 branch, so the door swings while t is above 0.1 and at most
                // 0.3; past that the hero moves out to the handle instead.
                door->SetLocalRotation(
                    Quaternion::RotateTowards(door->localRotation(), Quaternion::Euler(0, 45, 0), 250 * dt));
            }
            break;
        case PlayerCarStatus::CloseDoor:
            PlayerCameraOn(true);
            FollowCamera(car->cameraViewSetting, false);
            if (t > 0.5f) {
                // He is detached before ComponentsStatus(true), so his body turns dynamic as a
                // free object and not as a child of the car. Returning to Idle makes the next
                // entry start with the approach again.
                gettingOnCar = false;
                transform().SetParent(nullptr, true);
                ComponentsStatus(true);
                PlaySound(control ? control->closeDoorSound.get() : nullptr);
                KeepHeading();
                playerCarStatus = PlayerCarStatus::Idle;
                GlobalConstant::isOnVehicle = false;
            } else if (t > 0.2f) {
                if (door)
                    door->SetLocalRotation(
                        Quaternion::RotateTowards(door->localRotation(), Quaternion::identity(), 250 * dt));
                // The animator is told to leave the driving clips in this stretch, before control
                // returns once t passes 0.5.
                if (anim) anim->SetBool("DriveCar", false);
            }
            break;
    }
}

// Seats the hero at once, without approach or door clips: what the skipped states would have done
// is done here by hand, and GetinCar carries on from Sit, including the normal way out. Returns
// false, leaving the hero as he was, while another entry or ride is under way or when the car
// lacks its handle or seat.
bool DriveVehicle::SitIn(CarComponents& car) {
    if (gettingOnCar || gettingOnBike || GlobalConstant::isOnVehicle) return false;
    GameObject& root = car.gameObject();
    if (!car.handleTrigger || !car.sitPoint) {
        ReportIncomplete(root, "CarComponents");
        return false;
    }
    HeadLookOn(false);
    if (ThirdPersonUserControl* control = characterComponents.thirdPersonUserControl.get())
        control->GunHide();
    carComponents = &car;
    trafficDriver = root.GetComponent<TrafficDriver>();
    carControl = root.GetComponent<VehicleController>();
    door = car.door;
    handleTrigger = car.handleTrigger;
    sitPoint = car.sitPoint;
    gettingOnCar = true;
    gettingOnBike = false;
    GlobalConstant::isOnBike = false;
    GlobalConstant::inCar = true;
    GlobalConstant::isOnVehicle = true;
    ShowGetInButton(false);
    ComponentsStatus(false);
    transform().SetParent(sitPoint.get(), true);
    // Zero is relative to the parent, so this has to follow SetParent to land him on the seat.
    transform().SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    // RollDoor is skipped, so a door left ajar by an earlier ride is shut here.
    if (door) door->SetLocalRotation(Quaternion::identity());
    car.driving = false;
    if (anim) {
        // Must be the number GetinCar uses for Sit, since the machine resumes from that state.
        anim->SetFloat("CarStatus", 4);
        anim->SetBool("DriveCar", true);
        anim->Play("Car Sit", 0);
    }
    playerCarStatus = PlayerCarStatus::Sit;
    return true;
}

// ---- the bike ----------------------------------------------------------------------------------

void DriveVehicle::GetinBike() {
    BikeComponents* bike = bikeComponents.get();
    // Follows the same scheme as GetinCar without the door steps; BikeStatus runs 1 GettingOn, 2
    // Sit, 3 GettingOff.
    if (!bike || !handleTrigger || !sitPoint) return;
    const float t = NormalizedTime();
    switch (playerBikeStatus) {
        case PlayerBikeStatus::Idle:
            transform().SetParent(sitPoint.get(), true);
            ComponentsStatus(false);
            if (MoveToward(*handleTrigger)) {
                RestartState();
                if (anim) {
                    anim->SetFloat("BikeStatus", 1);
                    anim->SetBool("DriveBike", true);
                    anim->Play("Drive Bike", 0);
                }
                playerBikeStatus = PlayerBikeStatus::GettingOn;
            }
            break;
        case PlayerBikeStatus::GettingOn:
            bike->driving = false;
            if (t >= 1) {
                if (anim) anim->SetFloat("BikeStatus", 2);
                RestartState();
                playerBikeStatus = PlayerBikeStatus::Sit;
            } else if (t > 0.4f) {
                MoveToward(*sitPoint);
            }
            break;
        case PlayerBikeStatus::Sit:
            // A car raises this as early as OpenDoor; on a bike the hero counts as riding once he
            // sits.
            GlobalConstant::isOnVehicle = true;
            PlayerCameraOn(false);
            FollowCamera(bike->cameraViewSetting, true);
            // GettingOn ends by clip time and not on arrival, so he may still be short of the
            // seat; this puts him on it and holds him there.
            transform().SetPositionAndRotation(sitPoint->position(), sitPoint->rotation());
            if (trafficDriver) trafficDriver->vehicleStatus = VehicleStatus::Player;
            // Waiting for a full pass of the clip keeps an F press still held from getting on from
            // throwing him straight off again.
            if (t >= 1 && LeaveRequest()) {
                if (anim) anim->SetFloat("BikeStatus", 3);
                RestartState();
                if (trafficDriver) trafficDriver->vehicleStatus = VehicleStatus::EmptyOn;
                playerBikeStatus = PlayerBikeStatus::GettingOff;
            }
            break;
        case PlayerBikeStatus::GettingOff:
            // Lowered at the start of getting off, where the car waits until the end. SitIn still
            // refuses meanwhile, because gettingOnBike stays up until t passes 0.8.
            GlobalConstant::isOnVehicle = false;
            HeadLookOn(true);
            PlayerCameraOn(true);
            FollowCamera(bike->cameraViewSetting, false);
            if (t > 0.8f) {
                GlobalConstant::isOnBike = false;
                gettingOnBike = false;
                transform().SetParent(nullptr, true);
                ComponentsStatus(true);
                KeepHeading();
                playerBikeStatus = PlayerBikeStatus::Idle;
            } else if (t > 0.4f) {
                MoveToward(*handleTrigger);
                if (anim) anim->SetBool("DriveBike", false);
            }
            break;
    }
}

// ---- thrown off a bike -------------------------------------------------------------------------

void DriveVehicle::PlayerHit() {
    // A lowered isGround arms FallCheck, and a lowered isRecover lets LateToFall act for this
    // fall.
    isGround = false;
    isRecover = false;
    GlobalConstant::isOnVehicle = false;
    HeadLookOn(true);
    PlayerCameraOn(true);
    FollowCamera(CameraViewSetting{}, false);
    GlobalConstant::isOnBike = false;
    gettingOnBike = false;
    // The GettingOff state is cut short, so its release steps are repeated here, without
    // KeepHeading: he keeps his tilt until Recover straightens him.
    transform().SetParent(nullptr, true);
    playerBikeStatus = PlayerBikeStatus::Idle;
    if (trafficDriver) trafficDriver->vehicleStatus = VehicleStatus::EmptyOn;
    ComponentsStatus(true);
    // Has to come after ComponentsStatus(true), as a kinematic body ignores forces. VelocityChange
    // leaves mass out, so he gains 50 units a second forward whatever he weighs.
    if (Rigidbody* body = characterComponents.rigidbody.get())
        body->AddForce(transform().forward() * 50, ForceMode::VelocityChange);
    if (anim) {
        anim->SetBool("hitGround", false);
        anim->SetBool("DriveBike", false);
    }
}

void DriveVehicle::FallCheck() {
    // Up except during a fall, so the ray below is cast just between PlayerHit and the landing.
    if (isGround) return;
    const Transform& self = transform();
    const Collider* own = characterComponents.collider.get();
    // The ray follows his own down axis, so it tilts with him and reaches half a unit from his
    // origin.
    for (const RaycastHit& hit : Physics::RaycastAll(self.position(), -self.up(), 0.5f)) {
        // His own colliders lie within the ray's reach and would otherwise count as a landing.
        if (!hit.collider || hit.collider == own || hit.collider->transform().IsChildOf(self)) continue;
        if (hit.collider->CompareTag("ground")) {
            isGround = true;
            if (anim) anim->SetBool("BikeHit", true);
            Invoke("Recover", 3);
        }
        // Also queued after a ground hit: Recover raises isRecover at 3 s, so this call returns at
        // 5 s without effect. On another surface isGround stays down and each frame in contact
        // queues one more; the first to run recovers him and the later ones find isRecover up.
        Invoke("LateToFall", 5);
        break;
    }
}

void DriveVehicle::LateToFall() {
    if (isRecover) return;
    // Ends the probing for a hero who came to rest on something not tagged "ground".
    isGround = true;
    if (anim) anim->SetBool("BikeHit", true);
    Recover();
}

void DriveVehicle::Recover() {
    // Keeps the heading and removes pitch and roll; PlayerHit detached him, so local angles are
    // world angles here.
    transform().SetLocalRotation(Quaternion::Euler(0, transform().localEulerAngles().y, 0));
    if (anim) {
        anim->SetBool("BikeHit", false);
        anim->SetBool("hitGround", true);
    }
    // Turns the LateToFall calls still pending into no-ops until the next PlayerHit.
    isRecover = true;
}

void DriveVehicle::incarSoundPlay() {
    if (GlobalConstant::isGameOver) return;
    if (soundMangaer) soundMangaer->InCarSound();
}
