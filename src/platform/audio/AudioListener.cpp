#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Reflect.h"

GP_REGISTER(AudioListener)

namespace {
Ref<AudioListener> g_active;
}

AudioListener* AudioListener::active() { return g_active.get(); }

void AudioListener::OnEnable() {
    g_active.Reset(this);
    AudioSystem::Get();  // joins the frame so the master volume is applied
}
void AudioListener::OnDisable() {
    if (g_active.get() == this) g_active.Reset();
}
