#pragma once
// The audio device and the per-frame audio work. The device (OpenAL Soft) opens on first use:
// headless runs (tests, --headless, GP_AUDIO=null, or no display) use OpenAL Soft's null back end,
// so the same mixing code runs without a sound card. A device that cannot open is one error line;
// then everything stays silent while the sources keep their logical state.
//
// Sources keep their own clock in real (unscaled) frame time, scaled by pitch: a clip of 2 s at
// pitch 1 stops playing after 2 s of frames whatever the time scale, with or without a device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

class AudioSource;

class AudioSystem : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Audio; }
    static AudioSystem& Get();

    // Chooses the null back end before the device opens (the executable sets it for headless runs).
    static void SetHeadless(bool headless);
    // Opens the device if not yet tried; true when one is open.
    bool EnsureDevice();
    bool deviceOpen() const { return context_ != nullptr; }
    std::string deviceName() const { return deviceName_; }
    uint64_t deviceGeneration() const { return generation_; }
    // Closes the device (tests use it to check the silent path).
    void CloseDevice();
    // Makes the next EnsureDevice fail as a broken device would (tests).
    void FailNextOpen(bool fail) { failNextOpen_ = fail; }

    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    void EndFrame() override;
    // The master gain now in effect on the device (AudioListener::volume, 0 while paused).
    float appliedMasterGain() const { return appliedGain_; }
    // Voices currently sounding across every source.
    int voiceCount() const;
    // Detaches a buffer from every OpenAL source before its clip deletes it.
    void ForgetBuffer(unsigned buffer);

private:
    AudioSystem() = default;
    struct Entry {
        AudioSource* source;
        std::shared_ptr<LiveBlock> live;
    };
    std::vector<Entry> sources_;
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool tried_ = false;
    bool failNextOpen_ = false;
    uint64_t generation_ = 0;
    std::string deviceName_;
    float appliedGain_ = 1;
    bool stepping_ = false;
    // What the listener was last told (exact values: a change of any size is pushed).
    struct ListenerPush {
        bool valid = false;
        uint64_t generation = 0;
        float gain = 1;
        Vector3 position{}, forward{0, 0, 1}, up{0, 1, 0};
    } listenerPushed_;
};
