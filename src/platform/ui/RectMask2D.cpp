/*
 * Registers a component that declares no fields or methods itself.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/Reflect.h"

GP_REGISTER(RectMask2D)
