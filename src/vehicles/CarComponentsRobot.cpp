// The robot's car turning back into the robot.
#include "vehicles/CarComponents.h"

void CarComponents::TransformationToChar() {}

void CarComponents::DelayInCharactivation() {}
