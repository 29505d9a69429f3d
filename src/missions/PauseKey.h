#pragma once
// The desktop pause key: the input map's "Pause" button (Escape, a controller's Start) presses the
// HUD's own pause button while the main panel shows, and its resume button while the pause panel
// shows, so the key and the on-screen buttons go through the same pause/resume rows.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

class PauseKey : public Behaviour {
    GP_OBJECT(PauseKey, Behaviour)
public:
    void Update() override;
};
