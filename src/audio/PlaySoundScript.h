#pragma once
// On an animation state: entering the state plays soundClip once at the main camera, as a
// free-standing sound that is gone when it ends.
#include <string>

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Object.h"

class AudioClip;

class PlaySoundScript : public StateMachineBehaviour {
public:
    Ref<AudioClip> soundClip;

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
    void VisitFields(FieldVisitor& f) override;
};
