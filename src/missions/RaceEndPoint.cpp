/*
 * Registers a behaviour that adds no fields or logic.
 */
#include "missions/RaceEndPoint.h"

#include "platform/core/Reflect.h"

GP_REGISTER(RaceEndPoint)
