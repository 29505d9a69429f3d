// The clips written by the sound generator load through the asset loader (WAV and OGG) with the
// lengths the game relies on: loops of whole bars, short one-shots.
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/ExpectErrors.h"

namespace {

// Loads generated clips by their content paths and checks that each length falls in a given range,
// then checks how a missing clip is reported and that a generated one plays on a source. The
// content root is set before each test, as the paths are relative to it. Only the second test
// needs an EngineScope, because it creates a game object.
struct GeneratedSounds : ::testing::Test {
    void SetUp() override { Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content"); }
};

TEST_F(GeneratedSounds, ClipsLoadWithTheirLengths) {
    LogCapture log;
    struct Case {
        const char* path;
        // Bounds in seconds. Equal values demand one exact length, as for the loops that must last
        // 2 seconds.
        float min, max;
    };
    const Case cases[] = {
        {"sounds/click.wav", 0.03f, 0.1f},
        {"sounds/gunshot_pistol.wav", 0.2f, 1.0f},
        {"sounds/punch_1.wav", 0.1f, 0.5f},
        {"sounds/kick_2.wav", 0.1f, 0.5f},
        {"sounds/engine_loop.wav", 2.0f, 2.0f},
        {"sounds/brake.wav", 0.5f, 2.0f},
        {"sounds/explosion.wav", 1.0f, 3.0f},
        {"sounds/coin.wav", 0.2f, 0.6f},
        {"sounds/breathing.wav", 2.0f, 2.0f},
        {"sounds/shout_1.wav", 0.2f, 1.0f},
        {"sounds/footstep_ground_1.wav", 0.05f, 0.3f},
        {"sounds/footstep_water_4.wav", 0.1f, 0.5f},
        {"sounds/music_menu.ogg", 21.33f, 21.34f},  // 8 bars at 90 bpm
        {"sounds/music_gameover.ogg", 13.71f, 13.72f},
        {"sounds/radio_3.ogg", 14.54f, 14.55f},
    };
    for (auto& c : cases) {
        auto* clip = Assets::Load<AudioClip>(c.path);
        // Ends the test at the first clip that does not load, since its length is read next.
        ASSERT_NE(clip, nullptr) << c.path;
        // The margin absorbs rounding: a clip listed as 2.0 to 2.0 passes from 1.999 to 2.001.
        EXPECT_GE(clip->length(), c.min - 1e-3f) << c.path;
        EXPECT_LE(clip->length(), c.max + 1e-3f) << c.path;
    }
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GeneratedSounds, SceneDataNamesAClipAndAMissingOneIsOneErrorLine) {
    ExpectErrors expected{"missing asset"};
    EngineScope scope;
    LogCapture log;
    EXPECT_EQ(Assets::Load<AudioClip>("sounds/no_such_clip.wav"), nullptr);
    // Counted before the valid clip is loaded, so the single error belongs to the missing path.
    EXPECT_EQ(log.ErrorCount(), 1);
    auto* s = GameObject::Create("Radio")->AddComponent<AudioSource>();
    s->clip.Reset(Assets::Load<AudioClip>("sounds/radio_1.ogg"));
    // The clip is assigned only after the component was added, so playback is started explicitly.
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
