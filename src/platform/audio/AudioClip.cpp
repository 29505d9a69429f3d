#include "platform/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Reflect.h"

GP_REGISTER(AudioClip)

namespace {
struct LoaderRegistration {
    LoaderRegistration() {
        Assets::RegisterLoader(
            AudioClip::StaticType(),
            [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<Asset> {
                return AudioClip::FromFile(file.string(), error);
            });
    }
};
const LoaderRegistration registration;
}  // namespace

AudioClip::~AudioClip() {
    auto& sys = AudioSystem::Get();
    if (buffer_ && sys.deviceOpen() && bufferDevice_ == sys.deviceGeneration()) {
        sys.ForgetBuffer(buffer_);
        alDeleteBuffers(1, &buffer_);
    }
}

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::string& file, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        error = std::string("cannot decode sound: ") + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(f);
        error = "sound file has no channels or no sample rate";
        return nullptr;
    }
    std::vector<int16_t> raw(static_cast<size_t>(info.frames) * info.channels);
    sf_count_t got = sf_readf_short(f, raw.data(), info.frames);
    sf_close(f);
    raw.resize(static_cast<size_t>(got) * info.channels);
    int channels = info.channels;
    if (channels > 2) {
        // OpenAL takes mono or stereo: fold the rest into mono.
        std::vector<int16_t> mono(static_cast<size_t>(got));
        for (sf_count_t i = 0; i < got; ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += raw[static_cast<size_t>(i) * channels + c];
            mono[static_cast<size_t>(i)] = static_cast<int16_t>(sum / channels);
        }
        raw = std::move(mono);
        channels = 1;
    }
    return Create(std::filesystem::path(file).stem().string(), std::move(raw), channels, info.samplerate);
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<int16_t> pcm, int channels,
                                             int frequency) {
    auto c = std::make_unique<AudioClip>();
    c->name = name;
    c->channels_ = channels < 1 ? 1 : channels;
    c->frequency_ = frequency < 1 ? 44100 : frequency;
    c->samples_ = static_cast<int>(pcm.size() / c->channels_);
    c->pcm_ = std::move(pcm);
    return c;
}

unsigned AudioClip::buffer() {
    auto& sys = AudioSystem::Get();
    if (!sys.EnsureDevice()) return 0;
    if (buffer_ && bufferDevice_ == sys.deviceGeneration()) return buffer_;
    buffer_ = 0;
    alGetError();
    alGenBuffers(1, &buffer_);
    if (alGetError() != AL_NO_ERROR) {
        buffer_ = 0;
        return 0;
    }
    alBufferData(buffer_, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), frequency_);
    bufferDevice_ = sys.deviceGeneration();
    return buffer_;
}
