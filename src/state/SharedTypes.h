#pragma once
// Enumerations shared by several subsystems; their values are fixed (scene data and saved
// progress use them). The lane (WayMove) and the vehicle status (VehicleStatus) live with the
// traffic package, in platform/packages/RoadNode.h and TrafficDriver.h.
#include "platform/core/TypeInfo.h"

// Role of an AI character.
enum class CharacterAction {
    Fighter = 0,
    Runner = 1,
    Shooter = 2,
    PoliceManStatic = 3,
    PoliceMan = 4,
    Dancer = 5,
    Other = 6
};
GP_ENUM(CharacterAction, Fighter, Runner, Shooter, PoliceManStatic, PoliceMan, Dancer, Other)

// The hero's sequence of getting into and out of a car.
enum class PlayerCarStatus {
    Idle = 0,
    OpenDoor = 1,
    inCar = 2,
    RollDoor = 3,
    Sit = 4,
    OutCar = 5,
    CloseDoor = 6
};
GP_ENUM(PlayerCarStatus, Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor)

// The hero's sequence of getting on and off a bike.
enum class PlayerBikeStatus { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
GP_ENUM(PlayerBikeStatus, Idle, GettingOn, Sit, GettingOff)
