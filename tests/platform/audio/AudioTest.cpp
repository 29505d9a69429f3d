// Audio sources over OpenAL Soft (the null back end in tests): the logical state of playback,
// one-shots, the master volume and pause, clips at a point, decoding, and the silent fallback.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>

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
