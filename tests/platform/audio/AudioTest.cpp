// Audio sources over OpenAL Soft (the null back end in tests): the logical state of playback,
// one-shots, the master volume and pause, clips at a point, decoding, and the silent fallback.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

    auto bad = (dir / "bad.ogg").string();
    FILE* g = std::fopen(bad.c_str(), "wb");
    std::fputs("not a sound", g);
    std::fclose(g);
    EXPECT_EQ(AudioClip::FromFile(bad, error), nullptr);
    EXPECT_FALSE(error.empty());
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
