#pragma once
// The race track's end marker. It does nothing: the finish is each car's InfoItem meeting the
// trigger tagged "finishPoint".
#include "platform/core/Component.h"

class RaceEndPoint : public Behaviour {
    GP_OBJECT(RaceEndPoint, Behaviour)
};
