#pragma once
// The scene's sound manager with its button click on an effects source the test can count: the
// stores click on every listed button and stay silent otherwise.
#include <memory>

#include "audio/SoundManger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/TestTone.h"

class ClickRig {
public:
    // Needs a running engine (make it a member of a GameTest fixture).
    ClickRig() {
        SoundManger::Instance.Reset();
        GameObject* smObject = GameObject::Create("SoundManger");
        sm = smObject->AddComponent<SoundManger>();
        GameObject* fx = GameObject::Create("Effects");
        fx->transform().SetParent(&smObject->transform());
        sm->tempSoundPlay = fx->AddComponent<AudioSource>();
        sm->tempSoundPlay->playOnAwake = false;
        sm->S_btnclick = click_.get();
    }
    ~ClickRig() { SoundManger::Instance.Reset(); }
    ClickRig(const ClickRig&) = delete;
    ClickRig& operator=(const ClickRig&) = delete;

    int Clicks() const { return sm->tempSoundPlay->oneShotCount(); }

private:
    std::unique_ptr<AudioClip> click_ = TestTone("click", 0.5f);

public:
    SoundManger* sm = nullptr;
};
