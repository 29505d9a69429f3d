// The robot hero turning into its car.
#include "vehicles/DriveVehicle.h"

void DriveVehicle::TransformToDrive() {}

void DriveVehicle::DelayCarActivation() {}
