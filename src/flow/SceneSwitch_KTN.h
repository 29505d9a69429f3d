#pragma once
// The first scene's timed switch to the main menu: the same behaviour as SceneSwitch_GP (its
// `time_`, its Switch) under the name the first scene uses.
#include "flow/SceneSwitch_GP.h"

class SceneSwitch_KTN : public SceneSwitch_GP {
    GP_OBJECT(SceneSwitch_KTN, SceneSwitch_GP)
};
