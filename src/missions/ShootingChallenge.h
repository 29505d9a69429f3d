#pragma once
// The shooting challenge of the "FreeCashMode" scene: bottles to break with a count of rounds. The
// menu's shooting list picks the level (GlobalConstant::currentLevel); this scene has no bootstrap,
// so this behaviour sets the run up itself, before anything else of the scene wakes:
//
//   creation  Mode is 3 (however the scene was opened: the menu, its own restart, the HUD's next
//             level); the chosen level's bottles come on and every other level's go; targetKill is
//             the number of bottles that level holds, totalBulletSM its rounds (the HUD copies them
//             into ammoCount on its start, as mode 3 does); totalKill, isGameSuccess, isGameOver and
//             isAmmoOut start cleared, as the city's bootstrap clears them there (without it a
//             restart after a win would be won again at once).
//   each frame  the last bottle broken wins the run (BottleEffectController raises isGameSuccess).
//             Out of rounds with bottles still standing, the run is lost: once no shot is still on
//             its way to the crosshair ray (isFireing) and no panel holds the game (isPause: the
//             HUD's out-of-ammunition panel may still bring rounds with a video), kLastShotGrace
//             seconds later it raises isGameOver, once.
//
// goalText, when set, shows how many bottles are left.
//
// A level the scene does not have is reported once and the first one is played; a level without a
// bottle is reported (it could never be won).
#include <vector>

#include "platform/core/Component.h"

class Text;
class Transform;

struct ChallengeLevel {
    Ref<GameObject> bottles;  // the level's bottles, under one object
    int rounds = 0;           // totalBulletSM
    void VisitFields(FieldVisitor& f);
};

class ShootingChallenge : public Behaviour {
    GP_OBJECT(ShootingChallenge, Behaviour)
public:
    static constexpr int kMode = 3;
    static constexpr float kLastShotGrace = 1.0f;
    static constexpr const char* kBottleTag = "Bottle";

    std::vector<ChallengeLevel> levels;
    Ref<Text> goalText;  // "Bottles left N" (optional)

    // Run time.
    int level = -1;         // the level being played
    float outOfRounds = 0;  // seconds out of rounds with bottles left
    bool isOver = false;    // the run has ended (won or lost)

    void Awake() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;

private:
    int shownLeft_ = -1;
};
