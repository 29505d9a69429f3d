/*
 * Detaches its object from its parent on every enable, keeping the world pose.
 */
#include "flow/StartVideoController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

GP_REGISTER(StartVideoController)

void StartVideoController::OnEnable() { transform().SetParent(nullptr, true); }
