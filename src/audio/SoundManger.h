#pragma once
// The scene's music and interface/event sounds, from four sources: music, short effects, the hero's
// breathing and the hands-up voice of a threatened pedestrian. One per scene; a second one removes
// itself on creation, so every caller reaches the first through Instance. Volume as a whole is the
// listener's master volume (the menu slider); nothing here is stored.
#include <vector>

#include "platform/core/Component.h"

class AudioClip;
class AudioSource;
template <class C>
class MethodTable;

class SoundManger : public Behaviour {
    GP_OBJECT(SoundManger, Behaviour)
public:
    // Null when the scene has none (a manager of an unloaded scene reads as absent).
    static inline Ref<SoundManger> Instance;

    // Scene-set clips
    Ref<AudioClip> S_mainMenu;            // menu music
    Ref<AudioClip> S_Gameplay;            // gameplay music
    Ref<AudioClip> RaceModeSoundBg;       // race music
    std::vector<Ref<AudioClip>> S_InCar;  // car radio tracks; at least one expected
    Ref<AudioClip> S_OnBike;
    Ref<AudioClip> S_peopleCryOnShoot;
    Ref<AudioClip> S_playerHitSound;
    Ref<AudioClip> S_btnclick;
    Ref<AudioClip> S_btnclickMode;
    Ref<AudioClip> S_breathSound;
    Ref<AudioClip> s_HandsUpSound;
    Ref<AudioClip> s_WomenHitedSound;
    Ref<AudioClip> S_GameOver;
    Ref<AudioClip> S_ClubeDance;  // club music
    Ref<AudioClip> RobotDeadsound;
    Ref<AudioClip> firesound;
    Ref<AudioClip> brakeSound;

    // Scene-set sources
    Ref<AudioSource> sourcePlaying;  // music
    Ref<AudioSource> tempSoundPlay;  // effects
    Ref<AudioSource> BreathingSource;
    Ref<AudioSource> handsUpsoundSource;

    // Run time: index of the current radio track
    int soundCount = 0;

    void Awake() override;
    void Start() override;
    void Update() override;  // game over keeps the breathing silent

    // Music: each replaces the music source's clip.
    void MainMenuSound();
    void GamePlay();           // volume 0.2
    void MusicOff();           // back from the radio to the gameplay music
    void RaceModeSoundplay();  // volume 0.6
    void ClubePlay();          // volume 1
    void GameOverSoundPlay();  // volume 1
    void OnBikeSound();        // sets the clip without playing it
    void InCarSound();         // next radio track, wrapping at the last; tells the HUD
    void MusicChange();        // the HUD's radio button (track 0 is played twice per round)
    void InCarSoundChange(int soundCount);

    // Effects
    void BtnClickSound();
    void BtnModeClickSound();
    void Firesound();
    void BrakeSoundPlay();
    void RobotDead();
    void PlayerHitedSound();     // only when the effects source is idle
    void WomanHitedSoundPlay();  // only when the effects source is idle
    void OnFireSoundPeople();
    void BreathingSoundPlay();
    void BreathingSoundStop();
    void HandsUpSoundPlay();  // only when the voice is idle
    void HandsUpSoundStop();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<SoundManger>& m);

private:
    // The source, or null with an error line naming the missing field.
    AudioSource* Source(const Ref<AudioSource>& s, const char* field) const;
    void PlayMusic(const Ref<AudioClip>& clip, const char* field, float volume, bool setVolume = true);
    void OneShot(const Ref<AudioClip>& clip, const char* field);
};
