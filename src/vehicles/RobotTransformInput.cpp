/*
 * Turns the "Transform" button into a change between robot and car, and keeps the on-screen
 * buttons in step with the state. Nothing about the change is stored here: OnFoot and Driving
 * derive it each time from DriveVehicle, the robot's car and the shared flags. Only hidGetOut_ is
 * remembered between frames.
 */
#include "vehicles/RobotTransformInput.h"

#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/ui/Button.h"
#include "state/GlobalConstant.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

GP_REGISTER(RobotTransformInput)

void RobotTransformInput::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("getOutButton", getOutButton);
}
void RobotTransformInput::VisitMethods(MethodTable<RobotTransformInput>& m) { (void)m; }

// Null unless the hero has a car of his own, so callers that got a result use robotCar() without a
// test.
DriveVehicle* RobotTransformInput::Drive() const {
    DriveVehicle* drive = GetComponent<DriveVehicle>();
    return drive && drive->robotCar() ? drive : nullptr;
}

bool RobotTransformInput::OnFoot() const {
    const DriveVehicle* drive = Drive();
    return drive && !drive->changingToCar() && !drive->gettingOnCar && !drive->gettingOnBike &&
           !GlobalConstant::isOnVehicle && !drive->robotCar()->gameObject().activeSelf();
}

// Cannot hold together with OnFoot: that needs the car's own active flag off, this needs the car
// active in the hierarchy. A car without a traffic driver counts as driven.
bool RobotTransformInput::Driving() const {
    const DriveVehicle* drive = Drive();
    if (!drive) return false;
    const CarComponents* car = drive->robotCar();
    const TrafficDriver* driver = car->GetComponent<TrafficDriver>();
    return car->gameObject().activeInHierarchy() && !car->changingToRobot() &&
           (!driver || driver->vehicleStatus == VehicleStatus::Player);
}

void RobotTransformInput::Update() {
    DriveVehicle* drive = Drive();
    if (!drive) return;
    CarComponents* car = drive->robotCar();
    // Both states are taken before the press, so one press starts one change at most.
    const bool onFoot = OnFoot(), driving = Driving();
    if (Input::GetButtonDown(kButton) && !GlobalConstant::isPause && !GlobalConstant::isGameOver) {
        if (onFoot)
            drive->TransformToDrive();
        else if (driving)
            car->TransformationToChar();
    }
    // After the press, so a button never shows for a state the press just left.
    auto show = [](Button* button, bool shown) {
        if (button && button->gameObject().activeSelf() != shown) button->gameObject().SetActive(shown);
    };
    // Asked again rather than reusing onFoot: TransformToDrive raises changingToCar at once, which
    // hides the button in the same frame.
    show(drive->TransformationBtn.get(), OnFoot() && !GlobalConstant::isShootControlOn);
    show(car->transformationBtn.get(), Driving());
    // GET OUT: hidden while he is his car, and given back (only if hidden here) once he is not.
    const bool asCar = car->gameObject().activeInHierarchy();
    // A button that was already hidden leaves hidGetOut_ false and is not shown later.
    if (GameObject* getOut = getOutButton.get()) {
        if (asCar && getOut->activeSelf()) {
            getOut->SetActive(false);
            hidGetOut_ = true;
        } else if (!asCar && hidGetOut_) {
            getOut->SetActive(true);
            hidGetOut_ = false;
        }
    }
}
