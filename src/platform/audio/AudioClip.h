#pragma once
// A sound clip decoded with libsndfile (WAV, OGG/Vorbis, FLAC) into 16-bit samples, loaded from scene
// data as {"asset": "sounds/x.wav"}. The game's clips are written by tools/sound_gen at build time
// into content/sounds/ (see tools/README.md). The OpenAL buffer is made when a device is open; the
// clip's length and samples are known either way, so headless runs keep the same timing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"

class AudioClip : public Asset {
    GP_OBJECT(AudioClip, Asset)
public:
    ~AudioClip() override;
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int samples() const { return samples_; }  // frames per channel

    // Decodes a file; null with a reason when libsndfile cannot read it.
    static std::unique_ptr<AudioClip> FromFile(const std::string& file, std::string& error);
    // A clip from samples made in code (tests, tools).
    static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<int16_t> pcm, int channels,
                                             int frequency);

    const std::vector<int16_t>& pcm() const { return pcm_; }
    unsigned buffer();  // the OpenAL buffer, 0 without a device

private:
    std::vector<int16_t> pcm_;
    int channels_ = 1, frequency_ = 44100, samples_ = 0;
    unsigned buffer_ = 0;
    uint64_t bufferDevice_ = 0;  // device generation the buffer belongs to
};
