/*
 * Schedules its whole object's removal on start, after a fixed delay.
 */
#include "effects/DestroyVfx.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(DestroyVfx)

void DestroyVfx::Start() { Destroy(&gameObject(), kLifetime); }
