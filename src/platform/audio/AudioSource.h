#pragma once
// A sound source on an object. Positional from spatialBlend 0.5 up (it follows its transform and
// fades with distance between minDistance and maxDistance), flat below. PlayOneShot plays a clip on a voice
// of its own, overlapping the source's clip and other one-shots; Stop ends both. The logical state (what
// plays, since when, paused or not) is kept by the source itself from game time, so it is the same whether or
// not an audio device is open.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class AudioClip;
template <class C>
class MethodTable;

class AudioSource : public Behaviour {
    GP_OBJECT(AudioSource, Behaviour)
public:
    ~AudioSource() override;

    Ref<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 positional (OpenAL has no mix of the two: 0.5 splits them)
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void PlayDelayed(float delay);
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    bool isPlaying() const;  // the source's own clip (not one-shots), false while paused
    bool isPaused() const { return paused_; }
    int oneShotCount() const;  // one-shots still sounding
    float time() const;        // seconds into the clip
    void SetTime(float seconds);

    // A temporary object at `position` that plays the clip once and is destroyed when it ends.
    static void PlayClipAtPoint(AudioClip* clip, const Vector3& position, float volume = 1.0f);
    // By name, for scene bindings and scenarios: Play, Stop, Pause, UnPause, PlayDelayed.
    static void VisitMethods(MethodTable<AudioSource>& m);

    // ---- used by the audio system ----------------------------------------------------------
    void Step(float dt);  // advances the logical clock and ends finished voices
    // Pushes what changed since the last push (gain, pitch, distances, position, looping) to OpenAL.
    // A voice the listener at `listener` cannot hear (gain 0, or positional and past maxDistance) gets
    // its gain set to 0 once and nothing else until it can be heard again.
    void SyncVoices(const Vector3& listener);
    float effectiveGain(float scale = 1.0f) const;
    // The OpenAL source of the source's own clip, 0 when it has none (tests read it back).
    unsigned alSourceId() const { return main_.source; }

private:
    // The values last handed to a voice's OpenAL source; `valid` false until the first push.
    struct Pushed {
        bool valid = false;
        float gain = 0, pitch = 0, reference = 0, maxDistance = 0;
        bool relative = false, looping = false;
        Vector3 position{};
    };
    struct Voice {
        Ref<AudioClip> clip;
        float time = 0;
        float volumeScale = 1;
        unsigned source = 0;  // OpenAL source, 0 without a device
        Pushed pushed;
    };
    void SyncVoice(Voice& v, const Vector3& position, bool positional, bool audible);
    void StartVoice(Voice& v);
    void StopVoice(Voice& v);
    bool playing_ = false;
    bool paused_ = false;
    float delay_ = 0;
    Voice main_;
    std::vector<Voice> shots_;
    bool destroyWhenDone_ = false;
    friend class AudioSystem;
};
