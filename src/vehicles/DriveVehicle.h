#pragma once
// Getting the hero into and out of the city's cars and bikes, on the hero.
//
// Each physics step in a trigger tagged "HandleTrigger" it shows the vehicle input manager's get-in
// button; an enter request (control mode 1: F held; mode 2: the driving request raised) starts the
// car or bike sequence of the handle's vehicle. The sequences run once a frame and advance on the
// normalized time of the hero's base-layer animation, with the phase in the animator's "CarStatus"
// or "BikeStatus": walk to the handle, open the door, slide onto the seat, close the door, drive
// (the car's own controller and the follow camera take over); leaving runs the same way back. A
// leave request is F held (mode 1) or the driving request lowered (mode 2); on a bike it is taken
// only once the seated animation has played once through.
//
// The car driven by the hero is tagged "P_Vehicle" while he sits in it, "Vehicle" again when he
// leaves; not while a taxi passenger is carried (GlobalConstant::isTagChanged).
//
// PlayerHit throws the hero off his bike: forward with a velocity change of 50; he gets up 3 s
// after landing on something tagged "ground" ("Recover"), or at the latest 5 s after the fall
// ray first touched anything ("LateToFall").
//
// The robot hero turns into its own car (TransformToDrive, DelayCarActivation 1.8 s later).
#include "platform/core/Engine.h"
#include "state/SharedTypes.h"
#include "vehicles/CharacterComponents.h"
#include "vehicles/GetInSteps.h"

class Animator;
class BikeComponents;
class BikeController;
class Button;
struct CameraViewSetting;
class CarComponents;
class HeadLookController;
class SoundManger;
class TrafficDriver;
class VehicleController;

class DriveVehicle : public Behaviour {
    GP_OBJECT(DriveVehicle, Behaviour)
public:
    // Scene data.
    CharacterComponents characterComponents;
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    Ref<CarComponents> carComponents;  // the car being entered; the robot's own car until then
    // The robot's change into its car.
    Ref<GameObject> tranformationDummyCar;  // shows the robot turning into a car
    Ref<GameObject> actualChar;             // the robot's visible model
    Ref<Transform> carSpawnPos;             // where the car is placed
    Ref<Button> TransformationBtn;          // the to-car button

    // Run time.
    bool gettingOnCar = false;
    bool gettingOnBike = false;
    Ref<Animator> anim;
    Ref<BikeComponents> bikeComponents;
    Ref<TrafficDriver> trafficDriver;  // of the vehicle being entered
    Ref<VehicleController> carControl;
    Ref<BikeController> bikeControl;
    Ref<Transform> handleTrigger, door, sitPoint;
    Ref<SoundManger> soundMangaer;
    Ref<Transform> TopParent;  // the vehicle root whose tag is switched
    Ref<HeadLookController> headLook;
    bool isGround = true;
    bool isRecover = false;

    // One step of each sequence (called each frame while it runs).
    void GetinCar();
    void GetinBike();
    // The hero's own parts on (true) or off.
    void ComponentsStatus(bool active);
    // Straight into the driver's seat of `car`, as at the end of getting in (a race's start puts a
    // hero on foot into his race car this way); the leave request then works as usual. False, with
    // nothing changed, while he is in or at a vehicle already, or when the car has no handle or seat.
    bool SitIn(CarComponents& car);
    // Off the bike at a crash.
    void PlayerHit();
    // The next in-car music track (from the hero's animation events), unless the game is over.
    void incarSoundPlay();
    void Recover();
    void LateToFall();
    // The robot into its car: the change now, the car 1.8 s later.
    void TransformToDrive();
    void DelayCarActivation();
    // The robot's own car (the scene's carComponents as it was on start: entering a city car
    // overwrites that field), or none for a hero that is not a robot.
    CarComponents* robotCar() const { return robotCar_.get(); }
    // Between the to-car press and the car standing in the robot's place.
    bool changingToCar() const { return changingToCar_; }

    // Speeds and tolerances of the sequences.
    static constexpr float kMoveSpeed = getin::kMoveSpeed;  // units a second toward the handle or seat
    static constexpr float kTurnSpeed = getin::kTurnSpeed;  // degrees a second

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<DriveVehicle>& m);
    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool EnterRequest() const;
    bool LeaveRequest() const;
    void TakeHandle(Collider& handle);
    // Moves toward the target (at most kMoveSpeed, kTurnSpeed a second); true once there.
    bool MoveToward(const Transform& target);
    float NormalizedTime() const;
    void RestartState();
    void ApplyVehicleTag(const char* tag);
    void KeepHeading();
    void FallCheck();
    void FollowCamera(const CameraViewSetting& view, bool on);
    void PlayerCameraOn(bool on);
    void HeadLookOn(bool on);
    void ShowGetInButton(bool shown);
    void ReportIncomplete(GameObject& vehicle, const char* part);

    Ref<CarComponents> robotCar_;
    bool changingToCar_ = false;
    Ref<GameObject> reportedVehicle_;
};
