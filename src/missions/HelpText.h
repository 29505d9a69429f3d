#pragma once
// Four lines of help for a scene's free camera, drawn one under another in the immediate-mode pass.
#include "platform/core/Engine.h"

class HelpText : public Behaviour {
    GP_OBJECT(HelpText, Behaviour)
public:
    void OnGUI() override;
};
