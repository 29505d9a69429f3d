#pragma once
// The start video's root: on enable it takes its object out of its parent to the root of the scene
// (keeping where it stands in the world), so nothing the video sits under can move or hide it.
#include "platform/core/Component.h"

class StartVideoController : public Behaviour {
    GP_OBJECT(StartVideoController, Behaviour)
public:
    void OnEnable() override;
};
