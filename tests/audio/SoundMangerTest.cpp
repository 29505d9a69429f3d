// The sound manager: one per scene, music that replaces music, effects that wait for silence, the
// car radio's two ways round its tracks, and the sound an animation state plays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/PlaySoundScript.h"
#include "audio/SoundManger.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "state/HudPort.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/TestTone.h"

namespace {

// Every test starts with a listener and one manager whose sources and clips are already filled in.
// SoundManger::Instance outlives a single test, so it is reset before the first manager is made
// and again at the end; otherwise a manager left from one test could decide which one the next
// test talks to. The clips are initialized as members before the constructor body runs, which lets
// that body call Make.
class SoundMangerTest : public GameTest {
protected:
    SoundMangerTest() {
        SoundManger::Instance.Reset();
        GameObject::Create("Ears")->AddComponent<AudioListener>();
        sm = Make("SoundManger");
    }
    ~SoundMangerTest() override { SoundManger::Instance.Reset(); }

    AudioSource* Source(GameObject* parent, const char* name) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform());
        auto* s = go->AddComponent<AudioSource>();
        // Without this a source could start by itself, and isPlaying would no longer show what the
        // manager's own calls did.
        s->playOnAwake = false;
        return s;
    }
    // A manager with its four sources and every clip, as the scene sets it up.
    SoundManger* Make(const char* name) {
        // The fields are assigned after AddComponent, so nothing that runs inside that call can
        // see them. Tests that depend on the manager's start-up work therefore run a frame first.
        GameObject* go = GameObject::Create(name);
        auto* m = go->AddComponent<SoundManger>();
        m->sourcePlaying = Source(go, "Music");
        m->tempSoundPlay = Source(go, "Effects");
        m->BreathingSource = Source(go, "Breathing");
        m->handsUpsoundSource = Source(go, "HandsUp");
        m->S_mainMenu = menu.get();
        m->S_Gameplay = gameplay.get();
        m->RaceModeSoundBg = race.get();
        m->S_ClubeDance = club.get();
        m->S_GameOver = over.get();
        m->S_OnBike = bike.get();
        m->S_InCar = {radio[0].get(), radio[1].get(), radio[2].get()};
        m->S_btnclick = click.get();
        // One clip serves both the player's and the woman's hit, so tests tell these sounds apart
        // by the call made and not by the clip.
        m->S_playerHitSound = hit.get();
        m->s_WomenHitedSound = hit.get();
        m->S_peopleCryOnShoot = cry.get();
        m->S_breathSound = breath.get();
        m->s_HandsUpSound = handsUp.get();
        return m;
    }
    // The clip alone does not prove that music is heard, since a clip can be put in place without
    // being started; tests check isPlaying separately.
    AudioClip* Music() const { return sm->sourcePlaying->clip.get(); }

    // The fixture owns the clips and the manager receives plain pointers to them. The lengths
    // matter to the timed tests: the 0.2 hit is over within a 0.3 second wait, while the 1 second
    // voice is still sounding after half a second.
    std::unique_ptr<AudioClip> menu = TestTone("menu", 4), gameplay = TestTone("gameplay", 4),
                               race = TestTone("race", 4), club = TestTone("club", 4),
                               over = TestTone("over", 4), bike = TestTone("bike", 4),
                               click = TestTone("click", 0.05f), hit = TestTone("hit", 0.2f),
                               cry = TestTone("cry", 1), breath = TestTone("breath", 2),
                               handsUp = TestTone("handsUp", 1);
    std::unique_ptr<AudioClip> radio[3] = {TestTone("radio0", 4), TestTone("radio1", 4),
                                           TestTone("radio2", 4)};
    SoundManger* sm = nullptr;
};

TEST_F(SoundMangerTest, SecondManagerRemovesItselfAndCallsReachTheFirst) {
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> secondObject = &Make("SoundManger (2)")->gameObject();
    scope.Frames(1);
    EXPECT_FALSE(secondObject);  // its object is gone at the end of the frame
    ASSERT_EQ(SoundManger::Instance.get(), sm);
    ASSERT_TRUE(SoundManger::Instance);
    SoundManger::Instance->GamePlay();
    EXPECT_EQ(Music(), gameplay.get());
    EXPECT_TRUE(sm->sourcePlaying->isPlaying());
}

TEST_F(SoundMangerTest, ManagerOfAGoneSceneCountsAsAbsent) {
    Object::Destroy(&sm->gameObject());
    scope.Frames(1);
    SoundManger* next = Make("SoundManger");
    // This frame gives the new manager the chance to remove itself, as a second one does while the
    // first is alive. It must stay, because the manager it would yield to is gone.
    scope.Frames(1);
    EXPECT_TRUE(next->gameObject().alive());
    EXPECT_EQ(SoundManger::Instance.get(), next);
}

// The flag is global and is raised before the first frame, so only the manager's start can have
// cleared it. Make leaves the voice source without a clip, which shows that the clip is also put
// there at start.
TEST_F(SoundMangerTest, StartPutsTheVoiceInPlaceAndClearsGameOver) {
    GlobalConstant::isGameOver = true;
    scope.Frames(1);
    EXPECT_FALSE(GlobalConstant::isGameOver);
    EXPECT_EQ(sm->handsUpsoundSource->clip.get(), handsUp.get());
}

// The operations are called by name through SendMessage. MusicOff does not silence anything: it
// brings the gameplay music back at 0.2, and it follows the game over row so that the change of
// clip is visible.
TEST_F(SoundMangerTest, MusicOperationsReplaceTheClipAtTheirVolume) {
    struct Case {
        const char* op;
        AudioClip* clip;
        float volume;
    };
    const Case cases[] = {
        {"GamePlay", gameplay.get(), 0.2f}, {"RaceModeSoundplay", race.get(), 0.6f},
        {"ClubePlay", club.get(), 1.0f},    {"GameOverSoundPlay", over.get(), 1.0f},
        {"MusicOff", gameplay.get(), 0.2f},
    };
    scope.Frames(1);
    for (const Case& c : cases) {
        // No row expects 0.5, so the volume checked below must have been set by the operation
        // itself.
        sm->sourcePlaying->volume = 0.5f;
        ASSERT_TRUE(sm->SendMessage(c.op)) << c.op;
        EXPECT_EQ(Music(), c.clip) << c.op;
        EXPECT_TRUE(sm->sourcePlaying->isPlaying()) << c.op;
        EXPECT_FLOAT_EQ(sm->sourcePlaying->volume, c.volume) << c.op;
        scope.Frames(2);
    }
    // The menu music keeps whatever volume the source has.
    sm->sourcePlaying->volume = 0.35f;
    sm->MainMenuSound();
    EXPECT_EQ(Music(), menu.get());
    EXPECT_TRUE(sm->sourcePlaying->isPlaying());
    EXPECT_FLOAT_EQ(sm->sourcePlaying->volume, 0.35f);
    // The bike clip is put in place silently, ending the menu music.
    sm->OnBikeSound();
    EXPECT_EQ(Music(), bike.get());
    EXPECT_FALSE(sm->sourcePlaying->isPlaying());
}

TEST_F(SoundMangerTest, RadioCyclesThroughTracks) {
    scope.Frames(1);
    // The index moves on before a track is played, so the first press plays track 1. After track 2
    // it wraps to 0.
    const int expected[] = {1, 2, 0, 1, 2, 0};
    for (int track : expected) {
        sm->InCarSound();
        EXPECT_EQ(Music(), radio[track].get());
        EXPECT_TRUE(sm->sourcePlaying->isPlaying());
        EXPECT_FLOAT_EQ(sm->sourcePlaying->volume, 1.0f);
    }
}

// The radio tells the HUD registered on the port which track plays; once that HUD is gone, or
// without one, the radio plays on alone.
TEST_F(SoundMangerTest, RadioTrackReachesTheRegisteredHud) {
    // Stands in for the real HUD and records the track numbers it is told.
    struct Hud : HudPort {
        std::vector<int> tracks;
        void HideAmmoOutPanel() override {}
        void RadioTrackChanged(int track) override { tracks.push_back(track); }
        void ShowKicksPanel() override {}
    } hud;
    GameObject* hudObject = GameObject::Create("HUD");
    // The registration is tied to the component passed first. Destroying that component's object
    // ends it, although hud itself, a local variable, is still there.
    HudPort::Register(*hudObject->AddComponent<Behaviour>(), hud);
    for (int i = 0; i < 3; ++i) sm->InCarSound();
    EXPECT_EQ(hud.tracks, (std::vector<int>{1, 2, 0}));

    Object::Destroy(hudObject);
    scope.Frames(1);
    EXPECT_EQ(HudPort::Current(), nullptr);
    sm->InCarSound();
    // The fourth press was not reported, yet the radio moved on from track 0 to track 1.
    EXPECT_EQ(hud.tracks.size(), 3u);
    EXPECT_EQ(Music(), radio[1].get());
    // Makes sure the port keeps no pointer to hud once this function returns.
    HudPort::Clear(hud);
}

// Moving on from index 0 gives 1, which is past the end of a one-track list, so the index wraps
// straight back to 0.
TEST_F(SoundMangerTest, SingleRadioTrackAlwaysPlaysTrackZero) {
    sm->S_InCar = {radio[0].get()};
    sm->InCarSound();
    EXPECT_EQ(sm->soundCount, 0);
    EXPECT_EQ(Music(), radio[0].get());
}

// A round takes four presses here against three with InCarSound. The counter gets as far as 3, one
// past the last index, and track 0 is played instead of reading beyond the list.
TEST_F(SoundMangerTest, MusicChangeButtonPlaysTrackZeroTwicePerRound) {
    LogCapture log;
    const int expected[] = {1, 2, 0, 0, 1, 2, 0, 0};
    for (int track : expected) {
        sm->MusicChange();
        EXPECT_EQ(Music(), radio[track].get());
        EXPECT_TRUE(sm->sourcePlaying->isPlaying());
    }
    EXPECT_TRUE(log.Has("soundCount :: 3"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(SoundMangerTest, RadioWithoutTracksIsOneErrorAndLeavesTheMusic) {
    ExpectErrors expected{"holds no radio track"};
    // Putting known music in place first gives the last check something to compare with. The log
    // capture begins afterwards, so the single error counted comes from InCarSound.
    sm->GamePlay();
    sm->S_InCar.clear();
    LogCapture log;
    sm->InCarSound();
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Has("S_InCar"));
    EXPECT_EQ(Music(), gameplay.get());
}

TEST_F(SoundMangerTest, HitSoundsWaitForAnIdleEffectsSource) {
    scope.Frames(1);
    AudioSource* fx = sm->tempSoundPlay.get();
    sm->PlayerHitedSound();
    EXPECT_EQ(fx->oneShotCount(), 1);
    scope.Seconds(0.3f, 0.05f);
    ASSERT_EQ(fx->oneShotCount(), 0);

    sm->OnFireSoundPeople();  // the crowd's cry is the source's own clip
    ASSERT_TRUE(fx->isPlaying());
    sm->PlayerHitedSound();
    sm->WomanHitedSoundPlay();
    EXPECT_EQ(fx->oneShotCount(), 0);
    // Clicks overlap whatever plays.
    sm->BtnClickSound();
    EXPECT_EQ(fx->oneShotCount(), 1);
    EXPECT_TRUE(fx->isPlaying());
}

TEST_F(SoundMangerTest, HandsUpVoiceStartsOnlyWhenSilentAndStopsOnlyWhenPlaying) {
    scope.Frames(1);
    AudioSource* voice = sm->handsUpsoundSource.get();
    sm->HandsUpSoundStop();  // silent: nothing to do
    EXPECT_FALSE(voice->isPlaying());
    sm->HandsUpSoundPlay();
    ASSERT_TRUE(voice->isPlaying());
    scope.Seconds(0.5f, 0.05f);
    // A restart would set the playback time back to 0, so an unchanged time proves that the second
    // call did nothing.
    const float t = voice->time();
    sm->HandsUpSoundPlay();  // already playing: not restarted
    EXPECT_FLOAT_EQ(voice->time(), t);
    sm->HandsUpSoundStop();
    EXPECT_FALSE(voice->isPlaying());
}

// Silencing happens in the manager's frame update, not in BreathingSoundPlay. A frame must
// therefore pass after each call before the source is expected to be quiet, and the same wait
// after the flag is cleared shows that breathing is then left alone.
TEST_F(SoundMangerTest, GameOverSilencesBreathingEveryFrameUntilCleared) {
    scope.Frames(1);
    AudioSource* breathing = sm->BreathingSource.get();
    breathing->volume = 0.3f;
    sm->BreathingSoundPlay();
    EXPECT_EQ(breathing->clip.get(), breath.get());
    EXPECT_FLOAT_EQ(breathing->volume, 1.0f);
    ASSERT_TRUE(breathing->isPlaying());

    GlobalConstant::isGameOver = true;
    scope.Frames(1);
    EXPECT_FALSE(breathing->isPlaying());
    sm->BreathingSoundPlay();
    scope.Frames(1);
    EXPECT_FALSE(breathing->isPlaying());

    GlobalConstant::isGameOver = false;
    sm->BreathingSoundPlay();
    scope.Frames(1);
    EXPECT_TRUE(breathing->isPlaying());
    sm->BreathingSoundStop();
    EXPECT_FALSE(breathing->isPlaying());
}

TEST_F(SoundMangerTest, StateEntryPlaysTheClipOnceAtTheMainCamera) {
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->AddComponent<Camera>();
    camObject->transform().SetPosition({3, 4, 5});
    auto* animator = GameObject::Create("Hero")->AddComponent<Animator>();
    // The hook is called directly, without a controller, so this test covers only what entering a
    // state does.
    PlaySoundScript hook;
    hook.soundClip = hit.get();
    hook.OnStateEnter(*animator, AnimatorStateInfo{}, 0);

    // The sound gets an object of its own, placed where the camera tagged MainCamera stands.
    // Holding it in a Ref lets the last check see it disappear after the 0.2 second clip.
    Ref<GameObject> shot = GameObject::Find("One shot audio");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetComponent<AudioSource>()->clip.get(), hit.get());
    EXPECT_NEAR(shot->transform().position().x, 3, 1e-4);
    EXPECT_NEAR(shot->transform().position().z, 5, 1e-4);
    scope.Seconds(0.5f, 0.05f);
    EXPECT_FALSE(shot);  // gone once the clip has ended
}

// As the controller files name it: the clip comes from content, and only entering the state plays it.
TEST_F(SoundMangerTest, ControllerStateNamesTheClipAndPlaysItOnEntry) {
    // The controller below names its clip by a path under this root, so the root has to be set
    // before the JSON is read.
    Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
    LogCapture log;
    auto ctrl = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "Punch", "type": "trigger"}],
      "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
        {"name": "Idle", "length": 1, "loop": true},
        {"name": "Punch", "length": 0.5,
         "behaviours": [{"type": "PlaySoundScript", "soundClip": {"asset": "sounds/punch_1.wav"}}]}],
        "transitions": [{"from": "Idle", "to": "Punch", "conditions": [{"parameter": "Punch", "mode": "If"}]},
                        {"from": "Punch", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}]})"),
                                             "punch.json");
    ASSERT_NE(ctrl, nullptr);
    auto* animator = GameObject::Create("Hero")->AddComponent<Animator>();
    animator->SetController(ctrl.get());
    // These frames are spent in Idle, which shows that loading the controller and staying in its
    // default state create no sound.
    scope.Frames(3);
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
    animator->SetTrigger("Punch");
    scope.Frames(2);
    GameObject* shot = GameObject::Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->GetComponent<AudioSource>()->clip);
    // Only part of the name is checked, so the test does not depend on whether it includes the
    // folder or the extension.
    const std::string& clipName = shot->GetComponent<AudioSource>()->clip->name;
    EXPECT_NE(clipName.find("punch_1"), std::string::npos) << clipName;
    EXPECT_EQ(log.ErrorCount(), 0);
    // The animator goes before its controller does.
    Object::Destroy(&animator->gameObject());
    // Destroy takes effect at the end of a frame, so one must run before ctrl, a local, is
    // released.
    scope.Frames(1);
}

}  // namespace
