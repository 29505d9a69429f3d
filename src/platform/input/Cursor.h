#pragma once
// The mouse cursor: shown or hidden, free or locked to the window (mouse look). The window layer
// applies the values every frame; headless they are plain values.
#include "platform/core/TypeInfo.h"

enum class CursorLockMode { None, Locked, Confined };
GP_ENUM(CursorLockMode, None, Locked, Confined)

struct Cursor {
    static inline bool visible = true;
    static inline CursorLockMode lockState = CursorLockMode::None;
};
