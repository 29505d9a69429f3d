/*
 * Holds only the registration of ClickTarget, whose behaviour lives in its header.
 */
#include "platform/input/Pointer.h"

#include "platform/core/Reflect.h"

GP_REGISTER(ClickTarget)
