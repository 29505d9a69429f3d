#pragma once
// A sound clip decoded with libsndfile (WAV, OGG/Vorbis, FLAC) into 16-bit samples, loaded from scene
// data as {"asset": "sounds/x.wav"}. The game's clips are written by tools/sound_gen at build time
// into content/sounds/ (see tools/README.md). The OpenAL buffer is made when a device is open; the
// clip's length and samples are known either way, so headless runs keep the same timing.
//
// Loading a clip reads only its file's header (channels, rate, length), so a scene's load does not
// wait for its sounds: the samples are decoded behind the game on one decoder thread, in the order
// the clips were loaded. Whatever needs the samples first (a Play, pcm()) takes them as they are
// ready: it waits for a decode under way, or decodes a clip still queued right away, so a clip
// played early sounds from its start, never silently dropped. The length comes from the header and
// does not change when the samples arrive (a file that ends early is filled with silence, with one
// error line), so the logical timing never depends on the decoder.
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

    // Reads the file's header and queues its decode; null with a reason when libsndfile cannot read it.
    static std::unique_ptr<AudioClip> FromFile(const std::string& file, std::string& error);
    // A clip from samples made in code (tests, tools).
    static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<int16_t> pcm, int channels,
                                             int frequency);

    // The samples; waits for (or does) the decode when it has not finished.
    const std::vector<int16_t>& pcm() const;
    bool decoded() const;
    unsigned buffer();  // the OpenAL buffer, 0 without a device; waits for the samples like pcm()

    // Holds the decoder thread (tests: a clip stays undecoded until something needs it).
    static void HoldDecoder(bool hold);

    struct Decode;  // the decoder's job for this clip (shared with the decoder thread)

private:
    std::shared_ptr<Decode> decode_;
    int channels_ = 1, frequency_ = 44100, samples_ = 0;
    unsigned buffer_ = 0;
    uint64_t bufferDevice_ = 0;  // device generation the buffer belongs to
};
