// Audio sources over OpenAL Soft (the null back end in tests): the logical state of playback,
// one-shots, the master volume and pause, clips at a point, decoding, and the silent fallback.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "support/ExpectErrors.h"
#include "support/TestTone.h"

namespace {

struct AudioFixture : ::testing::Test {
    EngineScope scope;
    std::unique_ptr<AudioClip> music = TestTone("tone", 1.0f), shot = TestTone("tone", 0.25f);
    GameObject* go = GameObject::Create("Speaker");
    AudioSource* src = nullptr;
    void SetUp() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
        GameObject::Create("Ears")->AddComponent<AudioListener>();
        src = go->AddComponent<AudioSource>();
        src->clip.Reset(music.get());
    }
    void TearDown() override {
        AudioListener::volume = 1;
        AudioListener::pause = false;
    }
    void Run(float seconds) { scope.Seconds(seconds, 0.05f); }
};

TEST_F(AudioFixture, TheNullDeviceOpensHeadless) {
    src->Play();
    EXPECT_TRUE(AudioSystem::Get().deviceOpen());
}

TEST_F(AudioFixture, NonLoopingClipStopsAtItsEnd) {
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Run(0.9f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.9f, 0.06f);
    Run(0.2f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, LoopingClipKeepsPlayingAndWrapsItsTime) {
    src->loop = true;
    src->Play();
    Run(2.5f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 0.06f);
}

TEST_F(AudioFixture, PitchSpeedsTheClipUp) {
    src->pitch = 2;
    src->Play();
    Run(0.55f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, OneShotOverlapsTheClipAndEndsOnItsOwn) {
    src->Play();
    Run(0.2f);
    src->PlayOneShot(shot.get(), 0.5f);
    src->PlayOneShot(shot.get());
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 2);
    EXPECT_EQ(AudioSystem::Get().voiceCount(), 3);
    Run(0.3f);
    EXPECT_EQ(src->oneShotCount(), 0);
    EXPECT_TRUE(src->isPlaying());  // the clip went on under the shots
    EXPECT_NEAR(src->time(), 0.5f, 0.06f);
}

TEST_F(AudioFixture, OneShotDoesNotCountAsPlaying) {
    src->PlayOneShot(shot.get());
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 1);
    src->Stop();
    EXPECT_EQ(src->oneShotCount(), 0);
}

TEST_F(AudioFixture, MasterVolumeReachesTheDevice) {
    src->Play();
    AudioListener::volume = 0.25f;
    scope.Frames(1);
    EXPECT_FLOAT_EQ(AudioSystem::Get().appliedMasterGain(), 0.25f);
    AudioListener::pause = true;
    scope.Frames(1);
    EXPECT_FLOAT_EQ(AudioSystem::Get().appliedMasterGain(), 0.0f);
}

TEST_F(AudioFixture, PauseHoldsTimeAndListenerPauseHoldsEverySource) {
    src->Play();
    Run(0.3f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    Run(1.0f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.3f, 0.06f);
    AudioListener::pause = true;
    Run(1.0f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.3f, 0.06f);
}

TEST_F(AudioFixture, AudioRunsInRealTimeWhateverTheTimeScale) {
    src->Play();
    Time::timeScale = 0;
    scope.Frames(30, 0.05f);
    Time::timeScale = 1;
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenEnabledAndDisableStops) {
    GameObject* other = GameObject::Create("Radio");
    other->SetActive(false);
    auto* s = other->AddComponent<AudioSource>();
    s->clip.Reset(music.get());
    EXPECT_FALSE(s->isPlaying());
    other->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    other->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, ClipAtPointPlaysOnATemporaryObject) {
    AudioSource::PlayClipAtPoint(shot.get(), {5, 0, 5}, 0.7f);
    GameObject* temp = GameObject::Find("One shot audio");
    ASSERT_NE(temp, nullptr);
    auto* s = temp->GetComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_EQ(temp->transform().position(), Vector3(5, 0, 5));
    Run(0.5f);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

TEST_F(AudioFixture, MissingClipIsOneErrorLineAndSilence) {
    ExpectErrors expected{"Play without a clip", "PlayOneShot without a clip"};
    LogCapture log;
    src->clip.Reset();
    src->Play();
    src->PlayOneShot(nullptr);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->oneShotCount(), 0);
}

TEST_F(AudioFixture, DeviceThatCannotOpenKeepsTheLogicalState) {
    ExpectErrors expected{"the audio device could not be opened"};
    auto& sys = AudioSystem::Get();
    sys.CloseDevice();
    sys.FailNextOpen(true);
    LogCapture log;
    src->Play();
    src->PlayOneShot(shot.get());
    EXPECT_FALSE(sys.deviceOpen());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(src->isPlaying());
    Run(0.5f);
    EXPECT_EQ(src->oneShotCount(), 0);
    EXPECT_TRUE(src->isPlaying());
    Run(0.6f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.ErrorCount(), 1);  // one line, not one per play
    sys.CloseDevice();               // the next use opens the null device again
}

TEST(AudioClip, DecodesWavAndRejectsGarbage) {
    auto dir = std::filesystem::temp_directory_path() / ("gp_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto wav = (dir / "beep.wav").string();
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    std::vector<short> frames(22050 / 2 * 2, 1000);
    sf_writef_short(f, frames.data(), 22050 / 2);
    sf_close(f);
    std::string error;
    auto clip = AudioClip::FromFile(wav, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_NEAR(clip->length(), 0.5f, 1e-4f);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    ASSERT_EQ(clip->pcm().size(), 22050u);  // both channels of every frame
    EXPECT_EQ(clip->pcm().back(), 1000);

    auto bad = (dir / "bad.ogg").string();
    FILE* g = std::fopen(bad.c_str(), "wb");
    std::fputs("not a sound", g);
    std::fclose(g);
    EXPECT_EQ(AudioClip::FromFile(bad, error), nullptr);
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

// What OpenAL holds for a source, read back from the device.
struct AlState {
    float gain = -1, pitch = -1, reference = -1, maxDistance = -1;
    int looping = -1, relative = -1;
    Vector3 position{};
};
AlState ReadBack(unsigned id) {
    AlState s;
    alGetSourcef(id, AL_GAIN, &s.gain);
    alGetSourcef(id, AL_PITCH, &s.pitch);
    alGetSourcef(id, AL_REFERENCE_DISTANCE, &s.reference);
    alGetSourcef(id, AL_MAX_DISTANCE, &s.maxDistance);
    alGetSourcei(id, AL_LOOPING, &s.looping);
    alGetSourcei(id, AL_SOURCE_RELATIVE, &s.relative);
    alGetSource3f(id, AL_POSITION, &s.position.x, &s.position.y, &s.position.z);
    return s;
}

// Only changed values are pushed each frame; every change must still arrive, after any number of
// frames in which nothing changed.
TEST_F(AudioFixture, EveryChangedValueReachesOpenAL) {
    struct Case {
        const char* what;
        std::function<void(AudioSource&)> change;
        std::function<bool(const AlState&)> arrived;
    };
    const std::vector<Case> cases = {
        {"volume", [](AudioSource& s) { s.volume = 0.3f; }, [](const AlState& a) { return a.gain == 0.3f; }},
        {"mute", [](AudioSource& s) { s.mute = true; }, [](const AlState& a) { return a.gain == 0.0f; }},
        {"pitch", [](AudioSource& s) { s.pitch = 1.5f; }, [](const AlState& a) { return a.pitch == 1.5f; }},
        {"loop", [](AudioSource& s) { s.loop = true; },
         [](const AlState& a) { return a.looping == AL_TRUE; }},
        {"minDistance", [](AudioSource& s) { s.minDistance = 4; },
         [](const AlState& a) { return a.reference == 4.0f; }},
        {"maxDistance", [](AudioSource& s) { s.maxDistance = 80; },
         [](const AlState& a) { return a.maxDistance == 80.0f; }},
        {"position",
         [](AudioSource& s) {
             s.transform().SetPosition({3, 2, 7});
         },
         [](const AlState& a) { return a.position.x == 3 && a.position.y == 2 && a.position.z == -7; }},
        {"flat", [](AudioSource& s) { s.spatialBlend = 0; },
         [](const AlState& a) { return a.relative == AL_TRUE && a.position.x == 0 && a.position.z == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        src->transform().SetPosition({1, 0, 1});
        src->spatialBlend = 1;
        src->volume = 1;
        src->mute = false;
        src->pitch = 1;
        src->loop = false;
        src->minDistance = 1;
        src->maxDistance = 500;
        src->Play();
        scope.Frames(3);  // settled: nothing changes for a while
        ASSERT_NE(src->alSourceId(), 0u);
        EXPECT_FALSE(c.arrived(ReadBack(src->alSourceId())));
        c.change(*src);
        scope.Frames(1);
        EXPECT_TRUE(c.arrived(ReadBack(src->alSourceId())));
    }
}

// A value that did not change is not pushed again: what OpenAL holds stays as it was set.
TEST_F(AudioFixture, AStillSourceIsNotPushedAgain) {
    src->volume = 0.8f;
    src->Play();
    scope.Frames(2);
    alSourcef(src->alSourceId(), AL_GAIN, 0.123f);  // behind the layer's back
    scope.Frames(2);
    float gain = 0;
    alGetSourcef(src->alSourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.123f);
    src->volume = 0.5f;
    scope.Frames(1);
    alGetSourcef(src->alSourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
}

// Out of earshot a voice is silenced once and then left alone; coming back it is heard at its
// present place, not where it went quiet.
TEST_F(AudioFixture, AVoicePastItsMaxDistanceIsSilentAndComesBackWhereItIs) {
    src->spatialBlend = 1;
    src->maxDistance = 50;
    src->loop = true;
    src->transform().SetPosition({10, 0, 0});
    src->Play();
    scope.Frames(1);
    EXPECT_FLOAT_EQ(ReadBack(src->alSourceId()).gain, 1.0f);
    src->transform().SetPosition({60, 0, 0});
    scope.Frames(1);
    EXPECT_FLOAT_EQ(ReadBack(src->alSourceId()).gain, 0.0f);
    src->transform().SetPosition({200, 0, 0});
    src->volume = 0.7f;
    scope.Frames(1);
    EXPECT_FLOAT_EQ(ReadBack(src->alSourceId()).gain, 0.0f);
    src->transform().SetPosition({0, 0, 40});
    scope.Frames(1);
    const AlState back = ReadBack(src->alSourceId());
    EXPECT_FLOAT_EQ(back.gain, 0.7f);
    EXPECT_EQ(back.position, Vector3(0, 0, -40));
    EXPECT_TRUE(src->isPlaying());
}

// The listener moves and turns: OpenAL hears from where it is now.
TEST_F(AudioFixture, TheListenerFollowsItsObject) {
    auto* ears = GameObject::Find("Ears");
    src->Play();
    scope.Frames(2);
    ears->transform().SetPosition({4, 1, 9});
    ears->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    scope.Frames(1);
    Vector3 at;
    alGetListener3f(AL_POSITION, &at.x, &at.y, &at.z);
    EXPECT_EQ(at, Vector3(4, 1, -9));
    float o[6] = {};
    alGetListenerfv(AL_ORIENTATION, o);
    EXPECT_NEAR(o[0], 1, 1e-5f);  // facing +x
    EXPECT_NEAR(o[2], 0, 1e-5f);
}

// A WAV file of `seconds` of a steady level, written for the decoding tests.
std::string WriteWav(const std::filesystem::path& dir, const std::string& name, float seconds, short level) {
    std::filesystem::create_directories(dir);
    const auto file = (dir / name).string();
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    std::vector<short> frames(static_cast<size_t>(seconds * 8000), level);
    sf_writef_short(f, frames.data(), static_cast<sf_count_t>(frames.size()));
    sf_close(f);
    return file;
}

// Loading a clip does not wait for its samples; a clip played before the decoder reached it is decoded
// then and plays from its start; the rest are decoded behind the game.
TEST_F(AudioFixture, ClipsDecodeBehindTheLoadAndAnEarlyPlayStillSounds) {
    const auto dir = std::filesystem::temp_directory_path() / ("gp_decode_" + std::to_string(::getpid()));
    AudioClip::HoldDecoder(true);
    std::string error;
    auto early = AudioClip::FromFile(WriteWav(dir, "early.wav", 0.5f, 1200), error);
    auto later = AudioClip::FromFile(WriteWav(dir, "later.wav", 0.25f, 900), error);
    ASSERT_NE(early, nullptr) << error;
    ASSERT_NE(later, nullptr) << error;
    // Known from the header alone: the logical clock does not wait for the decoder.
    EXPECT_FALSE(early->decoded());
    EXPECT_FALSE(later->decoded());
    EXPECT_NEAR(early->length(), 0.5f, 1e-4f);
    EXPECT_EQ(early->samples(), 4000);

    src->clip.Reset(early.get());
    src->Play();
    EXPECT_TRUE(early->decoded());
    EXPECT_FALSE(later->decoded());  // the decoder is still held
    ASSERT_NE(src->alSourceId(), 0u);
    ALint state = 0, buffer = 0, size = 0;
    alGetSourcei(src->alSourceId(), AL_SOURCE_STATE, &state);
    alGetSourcei(src->alSourceId(), AL_BUFFER, &buffer);
    alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(size, 4000 * 2);  // every sample, 16-bit mono
    EXPECT_EQ(early->pcm()[3999], 1200);

    AudioClip::HoldDecoder(false);
    for (int i = 0; i < 1000 && !later->decoded(); ++i) usleep(10000);  // up to 10 s on a loaded machine
    EXPECT_TRUE(later->decoded());                                      // nobody asked for it
    EXPECT_EQ(later->pcm().size(), 2000u);
    EXPECT_EQ(later->pcm()[0], 900);
    src->Stop();
    std::filesystem::remove_all(dir);
}

// A clip freed before the decoder reached it leaves nothing behind for the decoder.
TEST_F(AudioFixture, AClipFreedWhileQueuedIsNotDecoded) {
    const auto dir = std::filesystem::temp_directory_path() / ("gp_drop_" + std::to_string(::getpid()));
    AudioClip::HoldDecoder(true);
    std::string error;
    auto gone = AudioClip::FromFile(WriteWav(dir, "gone.wav", 0.25f, 10), error);
    auto kept = AudioClip::FromFile(WriteWav(dir, "kept.wav", 0.25f, 20), error);
    ASSERT_NE(gone, nullptr);
    gone.reset();
    AudioClip::HoldDecoder(false);
    EXPECT_EQ(kept->pcm()[100], 20);
    std::filesystem::remove_all(dir);
}

}  // namespace

// Without a sound card ALSA would print eight lines of its own on standard error; the game says it
// in one line ("no sound device: ...") and goes on silent. With a device nothing is said. Run in a
// fresh process: OpenAL chooses its back ends once, and the other tests chose the silent one.
TEST(AudioDevice, NoSoundDeviceIsOneLineOfTheGamesOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AllowErrors allowed{"no sound device: "};
            unsetenv("ALSOFT_DRIVERS");
            char path[] = "/tmp/grayport-audio-XXXXXX";
            const int file = mkstemp(path);
            const int saved = dup(2);
            dup2(file, 2);
            LogCapture log;
            AudioSystem::SetHeadless(false);
            const bool opened = AudioSystem::Get().EnsureDevice();
            std::fflush(stderr);
            dup2(saved, 2);
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            unlink(path);
            const std::string foreign = text.str();
            const auto lines = log.Lines();
            const bool oneLine = opened ? lines.empty()
                                        : lines.size() == 1 && lines[0].type == LogType::Error &&
                                              lines[0].text.rfind("no sound device: ", 0) == 0;
            // what reaches standard error is at most the game's own line
            const bool quiet = foreign.find("ALSA lib") == std::string::npos &&
                               std::count(foreign.begin(), foreign.end(), '\n') <= 1;
            for (auto& l : lines) std::fprintf(stderr, "logged: %s\n", l.text.c_str());
            std::fprintf(stderr, "on standard error:\n%s", foreign.c_str());
            std::_Exit(oneLine && quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
