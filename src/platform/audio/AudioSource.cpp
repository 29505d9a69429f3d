/*
 * Plays clips on a clock of its own and mirrors them to OpenAL sources. Play uses the single main
 * voice, while each PlayOneShot adds a voice to shots_. Step advances the voice times and ends
 * voices by clip length without asking OpenAL, so timing is the same with no device open.
 * StartVoice and StopVoice create and free the OpenAL source behind a voice, and SyncVoice sends
 * it the settings that changed.
 */
#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

GP_REGISTER(AudioSource)

void AudioSource::VisitMethods(MethodTable<AudioSource>& m) {
    m("Play", &AudioSource::Play);
    m("Stop", &AudioSource::Stop);
    m("Pause", &AudioSource::Pause);
    m("UnPause", &AudioSource::UnPause);
    m("PlayDelayed", &AudioSource::PlayDelayed);
}

AudioSource::~AudioSource() {
    StopVoice(main_);
    for (auto& v : shots_) StopVoice(v);
}

void AudioSource::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("clip", clip);
    f("volume", volume);
    f("pitch", pitch);
    f("loop", loop);
    f("playOnAwake", playOnAwake);
    f("mute", mute);
    f("spatialBlend", spatialBlend);
    f("minDistance", minDistance);
    f("maxDistance", maxDistance);
}

void AudioSource::Awake() {}

void AudioSource::OnEnable() {
    AudioSystem::Get().Add(this);
    // Starting here and not in Awake means that playOnAwake plays again each time the source is
    // enabled.
    if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() {
    Stop();
    AudioSystem::Get().Remove(this);
}
void AudioSource::OnDestroy() {
    Stop();
    AudioSystem::Get().Remove(this);
}

float AudioSource::effectiveGain(float scale) const {
    // Only volume is capped at 1; the scale may go above it. Volume 0.5 with scale 1.5 gives 0.75.
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(scale, 0.0f);
}

void AudioSource::StartVoice(Voice& v) {
    StopVoice(v);
    AudioClip* c = v.clip.get();
    if (!c) return;
    unsigned buffer = c->buffer();  // opens the device on first use
    // Without a buffer the voice simply has no OpenAL source; Step still runs its clock to the
    // end.
    if (!buffer) return;
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        v.source = 0;
        return;
    }
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    if (v.time > 0) alSourcef(v.source, AL_SEC_OFFSET, v.time);
    v.pushed = {};
    // Everything goes to a new source; from then on only what changes.
    SyncVoice(v, transform().position(), spatialBlend >= 0.5f, true);
    // Started only after gain and position are set, so nothing is heard at OpenAL's defaults.
    alSourcePlay(v.source);
}

void AudioSource::StopVoice(Voice& v) {
    // With the device closed there is no source left to stop, so the number is just forgotten.
    if (v.source && AudioSystem::Get().deviceOpen()) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    v.source = 0;
    v.pushed = {};
}

void AudioSource::Play() {
    if (!clip) {
        Debug::LogError("AudioSource on '", gameObject().name, "': Play without a clip");
        return;
    }
    // Returns before any state changes, so a disabled source does not count as playing.
    if (!isActiveAndEnabled()) return;  // as with any disabled source: nothing sounds
    // The voice holds its own reference, so assigning another clip to the field does not disturb
    // the sound under way.
    main_.clip = clip;
    main_.time = 0;
    main_.volumeScale = 1;
    playing_ = true;
    paused_ = false;
    delay_ = 0;
    StartVoice(main_);
}

void AudioSource::PlayDelayed(float delay) {
    if (delay <= 0) return Play();
    if (!clip) {
        Debug::LogError("AudioSource on '", gameObject().name, "': PlayDelayed without a clip");
        return;
    }
    StopVoice(main_);
    main_.clip = clip;
    main_.time = 0;
    playing_ = false;
    paused_ = false;
    // Step counts this down and then calls Play, which takes whatever clip is assigned by then.
    // Until that moment isPlaying is false.
    delay_ = delay;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    delay_ = 0;
    main_.time = 0;
    StopVoice(main_);
    for (auto& v : shots_) StopVoice(v);
    shots_.clear();
}

void AudioSource::Pause() {
    // With nothing sounding the flag stays clear, because Step does nothing while it is set.
    if (!playing_ && shots_.empty()) return;
    paused_ = true;
    if (AudioSystem::Get().deviceOpen()) {
        if (main_.source) alSourcePause(main_.source);
        for (auto& v : shots_)
            if (v.source) alSourcePause(v.source);
    }
}

void AudioSource::UnPause() {
    // alSourcePlay restarts a source that is already playing, so an UnPause without a Pause must
    // not reach it.
    if (!paused_) return;
    paused_ = false;
    if (AudioSystem::Get().deviceOpen()) {
        if (main_.source) alSourcePlay(main_.source);
        for (auto& v : shots_)
            if (v.source) alSourcePlay(v.source);
    }
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) {
        Debug::LogError("AudioSource on '", isActiveAndEnabled() ? gameObject().name : std::string("?"),
                        "': PlayOneShot without a clip");
        return;
    }
    if (!isActiveAndEnabled()) return;
    Voice v;
    v.clip.Reset(c);
    v.volumeScale = volumeScale;
    shots_.push_back(std::move(v));
    // Started through the stored element, since StartVoice writes the OpenAL source into the voice
    // it is given.
    StartVoice(shots_.back());
}

bool AudioSource::isPlaying() const { return playing_ && !paused_; }
int AudioSource::oneShotCount() const { return paused_ ? 0 : static_cast<int>(shots_.size()); }
float AudioSource::time() const { return main_.time; }
void AudioSource::SetTime(float seconds) {
    // Before the first Play the main voice has no clip, so the length comes from the assigned one.
    AudioClip* c = main_.clip ? main_.clip.get() : clip.get();
    float len = c ? c->length() : 0;
    main_.time = std::clamp(seconds, 0.0f, len);
    if (main_.source && AudioSystem::Get().deviceOpen()) alSourcef(main_.source, AL_SEC_OFFSET, main_.time);
}

void AudioSource::Step(float dt) {
    if (paused_) return;
    // The clock never runs backwards; a negative pitch makes it stand still.
    float rate = std::max(pitch, 0.0f);
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ <= 0) {
            // The overshoot is dropped: with 0.05 s left and a step of 0.1 s, the clip still
            // starts at 0.
            delay_ = 0;
            Play();
        }
        return;
    }
    if (playing_) {
        AudioClip* c = main_.clip.get();
        float len = c ? c->length() : 0;
        main_.time += dt * rate;
        // Tested before the loop case, as fmod by a length of 0 would give NaN.
        if (!c || len <= 0) {
            playing_ = false;
            StopVoice(main_);
        } else if (main_.time >= len) {
            if (loop) {
                // Only the clock wraps here, 2.1 s in a 2 s clip becoming 0.1. The OpenAL source
                // repeats by itself through AL_LOOPING.
                main_.time = std::fmod(main_.time, len);
            } else {
                playing_ = false;
                main_.time = 0;
                StopVoice(main_);
            }
        }
    }
    for (auto& v : shots_) {
        v.time += dt * rate;
        AudioClip* c = v.clip.get();
        if (!c || v.time >= c->length()) {
            StopVoice(v);
            // A negative time marks the voice as ended. Removal waits until after the loop, as
            // erasing inside it would break the iteration.
            v.time = -1;
        }
    }
    std::erase_if(shots_, [](const Voice& v) { return v.time < 0; });
}

void AudioSource::SyncVoice(Voice& v, const Vector3& p, bool positional, bool audible) {
    if (!v.source) return;
    Pushed& was = v.pushed;
    const float gain = audible ? effectiveGain(v.volumeScale) : 0.0f;
    if (!was.valid || was.gain != gain) alSourcef(v.source, AL_GAIN, gain);
    was.gain = gain;
    // The gain is already recorded, but the other pushed values keep what OpenAL last received.
    // Changes made during the silence therefore show up as differences once the voice can be heard
    // again.
    if (!audible && was.valid) return;  // silent: the rest waits until it can be heard
    const float rate = std::max(pitch, 0.01f);
    // Voices are told apart by address: only the main voice can loop, so one-shots end even when
    // loop is set.
    const bool looping = &v == &main_ && loop;
    // A voice that is not positional sits at the origin relative to the listener, so distance does
    // not affect it.
    const Vector3 at = positional ? Vector3(p.x, p.y, -p.z) : Vector3();  // OpenAL is right-handed
    if (!was.valid || was.pitch != rate) alSourcef(v.source, AL_PITCH, rate);
    if (!was.valid || was.looping != looping) alSourcei(v.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    if (!was.valid || was.relative != !positional)
        alSourcei(v.source, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    if (!was.valid || was.reference != minDistance) alSourcef(v.source, AL_REFERENCE_DISTANCE, minDistance);
    if (!was.valid || was.maxDistance != maxDistance) alSourcef(v.source, AL_MAX_DISTANCE, maxDistance);
    // Exact comparison: a move of any size is heard, and a still source costs nothing.
    if (!was.valid || was.position.x != at.x || was.position.y != at.y || was.position.z != at.z)
        alSource3f(v.source, AL_POSITION, at.x, at.y, at.z);
    // The values must stand in the order of Pushed's fields.
    was = {true, gain, rate, minDistance, maxDistance, !positional, looping, at};
}

void AudioSource::SyncVoices(const Vector3& listener) {
    if (!AudioSystem::Get().deviceOpen()) return;
    if (!main_.source && shots_.empty()) return;
    const Vector3 p = transform().position();
    // The blend is a switch here: 0.4 plays flat, 0.6 is fully positional.
    const bool positional = spatialBlend >= 0.5f;
    // Past maxDistance the linear clamped model gives nothing (when it lies beyond minDistance).
    const bool beyond =
        positional && maxDistance > minDistance && (p - listener).sqrMagnitude() > maxDistance * maxDistance;
    const bool silent = beyond || mute || volume <= 0;
    SyncVoice(main_, p, positional, !silent);
    // A one-shot scaled to 0 is silent by itself, even while the main voice is heard.
    for (auto& v : shots_) SyncVoice(v, p, positional, !silent && v.volumeScale > 0);
}

void AudioSource::PlayClipAtPoint(AudioClip* c, const Vector3& position, float volume) {
    if (!c) {
        Debug::LogError("AudioSource::PlayClipAtPoint without a clip");
        return;
    }
    GameObject* go = GameObject::Create("One shot audio");
    // Placed before Play, because StartVoice sends the position with the first sync.
    go->transform().SetPosition(position);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip.Reset(c);
    s->volume = volume;
    s->spatialBlend = 1;
    s->destroyWhenDone_ = true;
    s->Play();
}
