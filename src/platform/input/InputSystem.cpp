#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"

void InputSystem::BeginFrame() { Input::BeginFrame(); }
