#pragma once
// The ear of the scene (usually on the main camera). The master volume and the global pause are
// statics, as the game sets them from menus without holding the listener.
#include "platform/core/Component.h"

class AudioListener : public Behaviour {
    GP_OBJECT(AudioListener, Behaviour)
public:
    static inline float volume = 1.0f;  // master gain, 0..1
    static inline bool pause = false;   // pauses every source (one-shots too); time stands still
    // The listener heard through (the last one enabled); null when there is none.
    static AudioListener* active();
    void OnEnable() override;
    void OnDisable() override;
};
