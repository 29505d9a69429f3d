#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
int g_headless = -1;  // -1: decide from the environment

bool Headless() {
    if (g_headless >= 0) return g_headless == 1;
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return v && *v;
    };
    if (const char* a = std::getenv("GP_AUDIO"); a && std::string(a) == "null") return true;
    if (env("GP_TEST")) return true;
    return !env("DISPLAY") && !env("WAYLAND_DISPLAY");
}

// ALSA prints lines of its own on standard error for every device it cannot open ("ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'", eight of them on a machine without sound).
// OpenAL Soft loads ALSA at run time; loading the same library first lets the game take ALSA's
// messages, keep the first one as the reason, and say it in one line of its own. Without the
// library there is no ALSA to be heard from.
// (ALSA may also speak from OpenAL's mixer thread.)
std::mutex g_alsaMutex;
std::string g_alsaFirstMessage;

std::string TakeAlsaMessage() {
    std::lock_guard lock(g_alsaMutex);
    return std::exchange(g_alsaFirstMessage, std::string());
}

extern "C" void KeepAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt,
                                ...) {
    if (!fmt) return;
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    std::lock_guard lock(g_alsaMutex);
    if (g_alsaFirstMessage.empty()) g_alsaFirstMessage = text;
}

// Exactly equal: the listener's pushes skip only what did not move at all.
bool Same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

void TakeAlsaMessages() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept loaded for OpenAL
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&KeepAlsaMessage);
}
}  // namespace

AudioSystem& AudioSystem::Get() {
    static AudioSystem* s = new AudioSystem();  // outlives every engine
    if (Engine::Exists()) Engine::Get().AddSystem(s);
    return *s;
}

void AudioSystem::SetHeadless(bool headless) { g_headless = headless ? 1 : 0; }

bool AudioSystem::EnsureDevice() {
    if (context_) return true;
    if (tried_) return false;
    tried_ = true;
    if (failNextOpen_) {
        failNextOpen_ = false;
        Debug::LogError("audio: the audio device could not be opened; sound is off");
        return false;
    }
    bool headless = Headless();
    if (headless) {
        // OpenAL Soft reads these when it first initialises, which is the open below.
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
    if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
    TakeAlsaMessages();
    TakeAlsaMessage();  // only this open's messages count
    ALCdevice* dev = nullptr;
    if (headless) dev = alcOpenDevice("No Output");
    if (!dev) dev = alcOpenDevice(nullptr);
    if (!dev) {
        // Sources keep their logical state (times, voices, what plays): the game goes on silent.
        const std::string alsa = TakeAlsaMessage();
        const std::string why = headless       ? "the silent back end did not open"
                                : alsa.empty() ? "the default device did not open"
                                               : "ALSA: " + alsa;
        Debug::LogError("no sound device: ", why, "; the game goes on silent");
        return false;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        Debug::LogError("audio: the audio device '", alcGetString(dev, ALC_DEVICE_SPECIFIER) ?: "",
                        "' opened but gave no context; sound is off");
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        return false;
    }
    const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
    device_ = dev;
    context_ = ctx;
    ++generation_;
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    return true;
}

void AudioSystem::CloseDevice() {
    for (auto& e : sources_)
        if (e.live->object) {
            // Sources keep their logical voices; only the OpenAL side goes.
            auto drop = [](unsigned& id) {
                if (id) alDeleteSources(1, &id);
                id = 0;
            };
            drop(e.source->main_.source);
            for (auto& v : e.source->shots_) drop(v.source);
        }
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
    context_ = device_ = nullptr;
    deviceName_.clear();
    tried_ = false;
    ++generation_;
}

void AudioSystem::Add(AudioSource* s) {
    for (auto& e : sources_)
        if (e.source == s) return;
    sources_.push_back({s, s->liveBlock()});
}
void AudioSystem::Remove(AudioSource* s) {
    for (auto& e : sources_)
        if (e.source == s) e.source = nullptr;
    if (!stepping_) std::erase_if(sources_, [](auto& e) { return !e.source; });
}

int AudioSystem::voiceCount() const {
    int n = 0;
    for (auto& e : sources_)
        if (e.source && e.live->object) n += (e.source->isPlaying() ? 1 : 0) + e.source->oneShotCount();
    return n;
}

void AudioSystem::ForgetBuffer(unsigned buffer) {
    if (!context_ || !buffer) return;
    for (auto& e : sources_) {
        if (!e.source || !e.live->object) continue;
        auto detach = [&](unsigned id) {
            if (!id) return;
            ALint b = 0;
            alGetSourcei(id, AL_BUFFER, &b);
            if (static_cast<unsigned>(b) == buffer) {
                alSourceStop(id);
                alSourcei(id, AL_BUFFER, 0);
            }
        };
        detach(e.source->main_.source);
        for (auto& v : e.source->shots_) detach(v.source);
    }
}

void AudioSystem::EndFrame() {
    stepping_ = true;
    float dt = AudioListener::pause ? 0.0f : Time::unscaledDeltaTime;
    for (size_t i = 0; i < sources_.size(); ++i) {
        auto e = sources_[i];
        if (!e.source || !e.live->object) continue;
        e.source->Step(dt);
    }
    stepping_ = false;
    std::erase_if(sources_, [](auto& e) { return !e.source || !e.live->object; });
    // Sources made by PlayClipAtPoint go once silent.
    for (auto& e : sources_)
        if (e.source->destroyWhenDone_ && !e.source->isPlaying() && e.source->oneShotCount() == 0 &&
            !e.source->gameObject().destroyPending())
            Object::Destroy(&e.source->gameObject());

    const float gain = AudioListener::pause ? 0.0f : std::clamp(AudioListener::volume, 0.0f, 1.0f);
    if (!context_) {
        appliedGain_ = gain;
        return;
    }
    // The listener, like the sources, is told only what changed since the last frame.
    ListenerPush now = listenerPushed_;
    now.valid = true;
    now.generation = generation_;
    now.gain = gain;
    if (auto* l = AudioListener::active()) {
        Transform& t = l->transform();
        now.position = t.position();
        now.forward = t.forward();
        now.up = t.up();
    }
    const bool fresh = !listenerPushed_.valid || listenerPushed_.generation != generation_;
    if (fresh || now.gain != listenerPushed_.gain) {
        alListenerf(AL_GAIN, now.gain);
        ALfloat g = now.gain;
        alGetListenerf(AL_GAIN, &g);  // what the device took
        appliedGain_ = g;
    }
    const Vector3 &p = now.position, &f = now.forward, &u = now.up;
    if (fresh || !Same(p, listenerPushed_.position)) alListener3f(AL_POSITION, p.x, p.y, -p.z);  // z flips
    if (fresh || !Same(f, listenerPushed_.forward) || !Same(u, listenerPushed_.up)) {
        float orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    listenerPushed_ = now;
    for (auto& e : sources_) e.source->SyncVoices(now.position);
}
