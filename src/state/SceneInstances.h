#pragma once
// Reaching the scene's single behaviour of a class that a later subsystem defines (the sound
// manager, the video store, the selection screen, the HUD...) by its registered type name, so that
// a scene without one, or a build without that subsystem yet, simply has no effect. Once a class
// exists, callers may switch to its static Instance.
#include <string_view>

#include "platform/core/Component.h"

// The first active behaviour of that type in the loaded scenes; null when there is none.
Behaviour* FindSceneInstance(std::string_view typeName);
// Calls a method (from the class's method table) on that instance; false when there is none.
bool CallSceneInstance(std::string_view typeName, std::string_view method, const MethodArg& arg = {});
// The object a Ref field of a behaviour points to, by field path; null when absent.
GameObject* ObjectField(Behaviour& b, const char* path);
