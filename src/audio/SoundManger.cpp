/*
 * Plays the scene's music, effects, breathing and hands-up voice through four separate audio
 * sources. Music calls go through PlayMusic, which swaps the clip of the one music source, so a
 * new track always ends the old; most effects go through OneShot on the effects source. Both fetch
 * their source with Source, which logs a missing one and returns null. The two radio calls step
 * the shared counter soundCount and hand a track index to InCarSoundChange. Awake settles which
 * manager callers reach through Instance.
 */
#include "audio/SoundManger.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "state/GlobalConstant.h"
#include "state/HudPort.h"

GP_REGISTER(SoundManger)

void SoundManger::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("S_mainMenu", S_mainMenu);
    f("S_Gameplay", S_Gameplay);
    f("RaceModeSoundBg", RaceModeSoundBg);
    f("S_InCar", S_InCar);
    f("S_OnBike", S_OnBike);
    f("S_peopleCryOnShoot", S_peopleCryOnShoot);
    f("S_playerHitSound", S_playerHitSound);
    f("S_btnclick", S_btnclick);
    f("S_btnclickMode", S_btnclickMode);
    f("S_breathSound", S_breathSound);
    f("s_HandsUpSound", s_HandsUpSound);
    f("s_WomenHitedSound", s_WomenHitedSound);
    f("S_GameOver", S_GameOver);
    f("S_ClubeDance", S_ClubeDance);
    f("RobotDeadsound", RobotDeadsound);
    f("firesound", firesound);
    f("brakeSound", brakeSound);
    f("sourcePlaying", sourcePlaying);
    f("tempSoundPlay", tempSoundPlay);
    f("BreathingSource", BreathingSource);
    f("handsUpsoundSource", handsUpsoundSource);
    // Run-time counter, not scene data, visited along with the set-up fields.
    f("soundCount", soundCount);
}

void SoundManger::VisitMethods(MethodTable<SoundManger>& m) {
    m("MainMenuSound", &SoundManger::MainMenuSound);
    m("GamePlay", &SoundManger::GamePlay);
    m("MusicOff", &SoundManger::MusicOff);
    m("RaceModeSoundplay", &SoundManger::RaceModeSoundplay);
    m("ClubePlay", &SoundManger::ClubePlay);
    m("GameOverSoundPlay", &SoundManger::GameOverSoundPlay);
    m("OnBikeSound", &SoundManger::OnBikeSound);
    m("InCarSound", &SoundManger::InCarSound);
    m("MusicChange", &SoundManger::MusicChange);
    m("InCarSoundChange", &SoundManger::InCarSoundChange);
    m("BtnClickSound", &SoundManger::BtnClickSound);
    m("BtnModeClickSound", &SoundManger::BtnModeClickSound);
    m("Firesound", &SoundManger::Firesound);
    m("BrakeSoundPlay", &SoundManger::BrakeSoundPlay);
    m("RobotDead", &SoundManger::RobotDead);
    m("PlayerHitedSound", &SoundManger::PlayerHitedSound);
    m("WomanHitedSoundPlay", &SoundManger::WomanHitedSoundPlay);
    m("OnFireSoundPeople", &SoundManger::OnFireSoundPeople);
    m("BreathingSoundPlay", &SoundManger::BreathingSoundPlay);
    m("BreathingSoundStop", &SoundManger::BreathingSoundStop);
    m("HandsUpSoundPlay", &SoundManger::HandsUpSoundPlay);
    m("HandsUpSoundStop", &SoundManger::HandsUpSoundStop);
}

void SoundManger::Awake() {
    // A manager left over from an unloaded scene reads as absent here, so each scene's own one
    // takes over; a second one in the same scene goes away and callers keep reaching the first.
    if (Instance && Instance.get() != this && !Instance->destroyPending()) {
        // The whole object goes, not just this component, so anything else placed on a duplicate's
        // object goes with it.
        Object::Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void SoundManger::Start() {
    // HandsUpSoundPlay only starts the source and never picks a clip, so the voice depends on this
    // assignment.
    if (handsUpsoundSource) handsUpsoundSource->clip = s_HandsUpSound;
    // The flag is static and outlives a scene. Left set from the last game, it would have Update
    // stop the breathing every frame and make the city's shooters and police give up their attack.
    GlobalConstant::isGameOver = false;
}

void SoundManger::Update() {
    // Repeated every frame while the flag is set, so breathing started after game over is cut at
    // the next update.
    if (GlobalConstant::isGameOver && BreathingSource) BreathingSource->Stop();
}

AudioSource* SoundManger::Source(const Ref<AudioSource>& s, const char* field) const {
    if (AudioSource* src = s.get()) return src;
    Debug::LogError("SoundManger on '", gameObject().name, "': no audio source in '", field, "'");
    return nullptr;
}

void SoundManger::PlayMusic(const Ref<AudioClip>& clip, const char* field, float volume, bool setVolume) {
    // Source and clip are both checked before anything is stopped: a call with an empty clip field
    // logs an error and leaves the present music running.
    AudioSource* src = Source(sourcePlaying, "sourcePlaying");
    if (!src) return;
    if (!clip) {
        Debug::LogError("SoundManger on '", gameObject().name, "': no clip in '", field, "'");
        return;
    }
    // Putting in another clip ends the one that was playing.
    src->Stop();
    src->clip = clip;
    src->Play();
    // With setVolume false the source keeps the volume the last track left behind.
    if (setVolume) src->volume = volume;
}

void SoundManger::OneShot(const Ref<AudioClip>& clip, const char* field) {
    AudioSource* src = Source(tempSoundPlay, "tempSoundPlay");
    if (!src) return;
    if (!clip) {
        Debug::LogError("SoundManger on '", gameObject().name, "': no clip in '", field, "'");
        return;
    }
    src->PlayOneShot(clip.get());
}

// The 0 is not applied, since setVolume is false. Menu music that follows GamePlay runs at 0.2,
// and after RaceModeSoundplay at 0.6.
void SoundManger::MainMenuSound() { PlayMusic(S_mainMenu, "S_mainMenu", 0, false); }
void SoundManger::GamePlay() { PlayMusic(S_Gameplay, "S_Gameplay", 0.2f); }
void SoundManger::MusicOff() { GamePlay(); }
void SoundManger::RaceModeSoundplay() { PlayMusic(RaceModeSoundBg, "RaceModeSoundBg", 0.6f); }
void SoundManger::ClubePlay() { PlayMusic(S_ClubeDance, "S_ClubeDance", 1); }
void SoundManger::GameOverSoundPlay() { PlayMusic(S_GameOver, "S_GameOver", 1); }

void SoundManger::OnBikeSound() {
    if (AudioSource* src = Source(sourcePlaying, "sourcePlaying")) {
        // Stopped before the clip changes; the music source then stays silent until another call
        // starts it.
        src->Stop();
        src->clip = S_OnBike;
    }
}

void SoundManger::InCarSound() {
    const int tracks = static_cast<int>(S_InCar.size());
    if (tracks == 0) {
        Debug::LogError("SoundManger on '", gameObject().name, "': 'S_InCar' holds no radio track");
        return;
    }
    // Steps before playing: with three tracks and a fresh count of 0, successive calls play 1, 2,
    // 0, 1. A single track gives 0 each time.
    ++soundCount;
    // MusicChange can leave the count equal to the number of tracks; the next step makes it one
    // more, and >= brings that back to 0 too.
    if (soundCount >= tracks) soundCount = 0;
    InCarSoundChange(soundCount);
    // The HUD shows which track plays.
    if (HudPort* hud = HudPort::Current()) hud->RadioTrackChanged(soundCount);
}

void SoundManger::MusicChange() {
    const int tracks = static_cast<int>(S_InCar.size());
    if (tracks == 0) {
        Debug::LogError("SoundManger on '", gameObject().name, "': 'S_InCar' holds no radio track");
        return;
    }
    // Wraps only past the count, so the round is 1 .. n-1, then track 0 at n and again at 0.
    ++soundCount;
    // With three tracks and a count of 0, the count runs 1, 2, 3, 0 and the tracks heard are 1, 2,
    // 0, 0.
    if (soundCount > tracks) soundCount = 0;
    Debug::Log("soundCount :: ", soundCount);
    // A count equal to the number of tracks is one past the last valid index, so it must be mapped
    // to 0 before it reaches InCarSoundChange.
    if (soundCount == tracks) {
        InCarSoundChange(0);
    } else {
        Debug::Log("soundCount :: ", soundCount);
        InCarSoundChange(soundCount);
    }
}

void SoundManger::InCarSoundChange(int track) {
    // Callers may pass an index of their own, so the range is checked here as well. The call
    // leaves soundCount as it was, and the next step counts from there.
    if (track < 0 || track >= static_cast<int>(S_InCar.size())) {
        Debug::LogError("SoundManger on '", gameObject().name, "': no radio track ", track, " in 'S_InCar' (",
                        S_InCar.size(), " tracks)");
        return;
    }
    PlayMusic(S_InCar[track], "S_InCar", 1);
}

void SoundManger::BtnClickSound() { OneShot(S_btnclick, "S_btnclick"); }
void SoundManger::BtnModeClickSound() { OneShot(S_btnclickMode, "S_btnclickMode"); }
void SoundManger::Firesound() { OneShot(firesound, "firesound"); }
void SoundManger::BrakeSoundPlay() { OneShot(brakeSound, "brakeSound"); }
void SoundManger::RobotDead() { OneShot(RobotDeadsound, "RobotDeadsound"); }

void SoundManger::PlayerHitedSound() {
    // A hit during another effect is dropped, not queued. The null test comes first, so a missing
    // source passes silently here and without the error line of Source.
    if (tempSoundPlay && !tempSoundPlay->isPlaying()) OneShot(S_playerHitSound, "S_playerHitSound");
}

void SoundManger::WomanHitedSoundPlay() {
    if (tempSoundPlay && !tempSoundPlay->isPlaying()) OneShot(s_WomenHitedSound, "s_WomenHitedSound");
}

void SoundManger::OnFireSoundPeople() {
    AudioSource* src = Source(tempSoundPlay, "tempSoundPlay");
    if (!src) return;
    // Uses the source's own clip and Play, not PlayOneShot, so the clip stays assigned to the
    // effects source afterwards.
    src->clip = S_peopleCryOnShoot;
    src->Play();
}

void SoundManger::BreathingSoundPlay() {
    AudioSource* src = Source(BreathingSource, "BreathingSource");
    if (!src) return;
    src->clip = S_breathSound;
    // Set at each start, so a volume changed on the source in the meantime does not carry over.
    src->volume = 1;
    src->Play();
}

void SoundManger::BreathingSoundStop() {
    if (AudioSource* src = Source(BreathingSource, "BreathingSource")) src->Stop();
}

void SoundManger::HandsUpSoundPlay() {
    AudioSource* src = Source(handsUpsoundSource, "handsUpsoundSource");
    // The idle test lets callers repeat the call while the threat lasts without starting the voice
    // over.
    if (src && !src->isPlaying()) src->Play();
}

void SoundManger::HandsUpSoundStop() {
    AudioSource* src = Source(handsUpsoundSource, "handsUpsoundSource");
    if (src && src->isPlaying()) src->Stop();
}
