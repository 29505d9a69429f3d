/*
 * Opens sound files for their header, decodes the samples on a background thread and uploads them
 * to OpenAL on demand. FromFile queues a Decode job shared by the clip and the decoder; pcm()
 * makes sure that job is finished, and buffer() builds on pcm(). The decoder's mutex guards the
 * job states and the queue, but decoding itself runs unlocked. Clips from Create carry a job that
 * is already done and never enter the queue.
 */
#include "platform/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(AudioClip)

struct AudioClip::Decode {
    // Whoever moves a job from Queued to Running under the mutex is the one that writes pcm. Once
    // Done is seen under the mutex, pcm no longer changes and can be read without a lock.
    enum class State { Queued, Running, Done };
    State state = State::Queued;  // guarded by the decoder's mutex
    std::string file;
    int fileChannels = 1;
    int64_t frames = 0;  // as the header gives them
    std::vector<int16_t> pcm;
};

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

using Job = std::shared_ptr<AudioClip::Decode>;

// Reads a whole file into 16-bit samples, mono or stereo, exactly `frames` long.
void DecodeFile(AudioClip::Decode& d) {
    SF_INFO info{};
    SNDFILE* f = sf_open(d.file.c_str(), SFM_READ, &info);
    std::vector<int16_t> raw;
    int64_t got = 0;
    // The file is opened a second time here, so its channel count is checked against the header
    // read earlier. On a mismatch got stays 0 and the whole clip becomes silence.
    if (f && info.channels == d.fileChannels) {
        raw.resize(static_cast<size_t>(d.frames) * static_cast<size_t>(d.fileChannels));
        got = sf_readf_short(f, raw.data(), d.frames);
        if (got < 0) got = 0;
    }
    if (f) sf_close(f);
    if (got < d.frames) {
        Debug::LogError("sound '", d.file, "': ", f ? "the file ends early" : "could not be read again", " (",
                        got, " of ", d.frames, " frames); the rest is silence");
        // Needed when nothing was read and raw is still empty. The fill then starts after the last
        // good frame: 100 stereo frames read means from sample 200 on.
        raw.resize(static_cast<size_t>(d.frames) * static_cast<size_t>(d.fileChannels));
        std::fill(raw.begin() + got * d.fileChannels, raw.end(), int16_t{0});
    }
    if (d.fileChannels > 2) {
        // OpenAL takes mono or stereo: fold the rest into mono.
        const int n = d.fileChannels;
        std::vector<int16_t> mono(static_cast<size_t>(d.frames));
        for (int64_t i = 0; i < d.frames; ++i) {
            int sum = 0;
            for (int c = 0; c < n; ++c) sum += raw[static_cast<size_t>(i * n + c)];
            // The sum is an int, as several 16-bit samples can exceed 16 bits; their average fits
            // again. Channels 300, 0 and 0 give 100.
            mono[static_cast<size_t>(i)] = static_cast<int16_t>(sum / n);
        }
        raw = std::move(mono);
    }
    d.pcm = std::move(raw);
}

// One thread decoding queued clips in order. Never destroyed: clips are freed with the asset cache at
// exit, after any static of this file would be.
class Decoder {
public:
    static Decoder& Get() {
        static Decoder* d = new Decoder();
        return *d;
    }
    void Queue(Job job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // The thread starts with the first job, so a program that loads no sound files has none.
        // It can be detached because the decoder it uses is never destroyed.
        if (!started_) {
            started_ = true;
            std::thread([this] { Run(); }).detach();
        }
        wake_.notify_all();
    }
    // The job's samples are there when this returns: decoded here when still queued, else waited for.
    void Finish(const Job& job) {
        std::unique_lock lock(mutex_);
        if (job->state == AudioClip::Decode::State::Done) return;
        if (job->state == AudioClip::Decode::State::Queued) {
            // Taken off the queue so the thread does not decode it too. Marking it Running before
            // unlocking makes another caller of Finish wait instead of decoding it a second time.
            std::erase(jobs_, job);
            job->state = AudioClip::Decode::State::Running;
            lock.unlock();
            DecodeFile(*job);
            lock.lock();
            job->state = AudioClip::Decode::State::Done;
            done_.notify_all();
            return;
        }
        // done_ is shared by all jobs, so a wake-up may be for another one and the state is
        // checked again.
        done_.wait(lock, [&] { return job->state == AudioClip::Decode::State::Done; });
    }
    bool Done(const Job& job) {
        std::lock_guard lock(mutex_);
        return job->state == AudioClip::Decode::State::Done;
    }
    // A clip going away takes its queued job with it.
    void Drop(const Job& job) {
        std::lock_guard lock(mutex_);
        std::erase(jobs_, job);
    }
    // Stops the thread from taking further jobs. A decode under way goes on, and Finish still
    // decodes queued clips itself.
    void Hold(bool hold) {
        std::lock_guard lock(mutex_);
        held_ = hold;
        wake_.notify_all();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !held_ && !jobs_.empty(); });
            // This local reference keeps the job alive if its clip is destroyed during the decode,
            // since Drop only reaches queued jobs.
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            job->state = AudioClip::Decode::State::Running;
            lock.unlock();
            DecodeFile(*job);
            lock.lock();
            job->state = AudioClip::Decode::State::Done;
            done_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> jobs_;
    bool started_ = false, held_ = false;
};
}  // namespace

AudioClip::~AudioClip() {
    if (decode_) Decoder::Get().Drop(decode_);
    auto& sys = AudioSystem::Get();
    // A buffer name means something only on the device that made it. After a change of device the
    // same number could be another clip's buffer, so it is left alone.
    if (buffer_ && sys.deviceOpen() && bufferDevice_ == sys.deviceGeneration()) {
        sys.ForgetBuffer(buffer_);
        alDeleteBuffers(1, &buffer_);
    }
}

void AudioClip::HoldDecoder(bool hold) { Decoder::Get().Hold(hold); }

std::unique_ptr<AudioClip> AudioClip::FromFile(const std::string& file, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) {
        error = std::string("cannot decode sound: ") + sf_strerror(nullptr);
        return nullptr;
    }
    sf_close(f);
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        error = "sound file has no channels or no sample rate";
        return nullptr;
    }
    auto c = std::make_unique<AudioClip>();
    c->name = std::filesystem::path(file).stem().string();
    // Must agree with DecodeFile, which folds more than two channels into one.
    c->channels_ = info.channels > 2 ? 1 : info.channels;
    c->frequency_ = info.samplerate;
    c->samples_ = static_cast<int>(info.frames);
    c->decode_ = std::make_shared<Decode>();
    c->decode_->file = file;
    c->decode_->fileChannels = info.channels;
    c->decode_->frames = info.frames;
    // Queued last, when the job is fully filled in, because the thread may start on it at once.
    Decoder::Get().Queue(c->decode_);
    return c;
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<int16_t> pcm, int channels,
                                             int frequency) {
    auto c = std::make_unique<AudioClip>();
    c->name = name;
    c->channels_ = channels < 1 ? 1 : channels;
    c->frequency_ = frequency < 1 ? 44100 : frequency;
    // Counts frames, not single values: 882 values in 2 channels are 441 frames. It has to be read
    // before pcm is moved away below.
    c->samples_ = static_cast<int>(pcm.size() / c->channels_);
    c->decode_ = std::make_shared<Decode>();
    c->decode_->state = Decode::State::Done;
    c->decode_->pcm = std::move(pcm);
    return c;
}

const std::vector<int16_t>& AudioClip::pcm() const {
    static const std::vector<int16_t> none;
    if (!decode_) return none;  // a clip made empty (by the type registry)
    Decoder::Get().Finish(decode_);
    return decode_->pcm;
}

bool AudioClip::decoded() const { return !decode_ || Decoder::Get().Done(decode_); }

unsigned AudioClip::buffer() {
    auto& sys = AudioSystem::Get();
    if (!sys.EnsureDevice()) return 0;
    // The upload is reused while the device stays the same. A new generation falls through and
    // uploads again from the samples kept in memory.
    if (buffer_ && bufferDevice_ == sys.deviceGeneration()) return buffer_;
    const std::vector<int16_t>& samples = pcm();
    buffer_ = 0;
    // Clears any earlier error, so the check below speaks only for alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer_);
    if (alGetError() != AL_NO_ERROR) {
        buffer_ = 0;
        return 0;
    }
    alBufferData(buffer_, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), frequency_);
    bufferDevice_ = sys.deviceGeneration();
    return buffer_;
}
