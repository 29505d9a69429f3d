#pragma once
// Clips everything below this object to its rectangle, for drawing and for pointer hits (the
// viewport of a scroll view).
#include "platform/core/Component.h"

class RectMask2D : public Behaviour {
    GP_OBJECT(RectMask2D, Behaviour)
};
