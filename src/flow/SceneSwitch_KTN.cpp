/*
 * Registers the type; the timer, field and Switch are inherited.
 */
#include "flow/SceneSwitch_KTN.h"

#include "platform/core/Reflect.h"

GP_REGISTER(SceneSwitch_KTN)
