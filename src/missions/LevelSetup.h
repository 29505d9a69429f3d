#pragma once
// Stages the level the menu chose in the city. The bootstrap sets Mode to 6 when the city is created
// and keeps the menu's choice in GlobalConstant::chosenMode; this behaviour, right behind it, turns
// that choice into a level:
//
//   chosen mode        list              picked by       won by
//   1 chase            chaseLevels       currentLevel    the level goals of LevelManager (kills, cars)
//   2 mega ramp        megaRamp          vehicleType     the ramp's finish point (MegaRampFinishedPoint)
//   3 shooting         shootingLevels    currentLevel    the whole of the level's gang down
//   7 stunt            stuntLevels       currentLevel    the finish gate (GameSuccessPoint) before the timer
//   anything else      -                 -               the open city, as the bootstrap left it
//
// Creation (after the bootstrap's): a chase level makes its goals LevelManager's current level (the
// level manager wakes after this and switches that level's goals on); a timed level writes its time
// into the shared totalTime for the level timer, a shooting level its rounds into totalBulletSM.
// Start (after the bootstrap's start): the guide chain and its button go off, the level's objects
// and the level HUD come on (the timer with them when the level has a time), the hero stands at the
// level's start (at the wheel of its car, when it has one), the guide arrow points at its goal, and
// Mode goes back to the chosen mode, so the HUD's rules for that mode (the chase unlock, the next
// level, the shooting rounds) apply to the run, and a restart or the next level reloads into the
// same list.
//
// Each frame it writes the level's progress on the HUD and raises isGameSuccess when a chase or
// shooting level is won; once the run is over the level timer stops. A chosen level the scene does
// not have is reported once and the open city is played instead.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class CarComponents;
class EnemyActivater;
class Text;
class TimerCountDown;
class Transform;

// One level of a list as the city stages it.
struct LevelPlace {
    Ref<Transform> heroStart;              // where the hero stands, facing its forward direction
    std::vector<Ref<GameObject>> objects;  // switched on for this level (its enemies, cars, track, finish)
    Ref<Transform> goal;                   // where the guide arrow points
    float totalTime = 0;                   // seconds on the level timer; 0 for no timer
    int bullets = 0;                       // rounds of a shooting level
    Ref<EnemyActivater> gang;              // a shooting level's gang
    Ref<CarComponents> car;                // the car the hero starts in, at the wheel (optional)
    void VisitFields(FieldVisitor& f);
};

class LevelSetup : public Behaviour {
    GP_OBJECT(LevelSetup, Behaviour)
public:
    static inline Ref<LevelSetup> Instance;

    // Scene data.
    std::vector<LevelPlace> chaseLevels;     // chosen mode 1, by currentLevel
    std::vector<LevelPlace> megaRamp;        // chosen mode 2, by vehicleType
    std::vector<LevelPlace> shootingLevels;  // chosen mode 3, by currentLevel
    std::vector<LevelPlace> stuntLevels;     // chosen mode 7, by currentLevel
    Ref<GameObject> levelHud;                // the level's own HUD, on while a level is played
    Ref<Text> goalText;                      // the level's progress line
    Ref<TimerCountDown> timer;               // on for a level with a time

    // Run time: the level being played (mode 6 and level -1 for the open city).
    int mode = 6;
    int level = -1;
    bool isWon = false;

    // The level the chosen mode and index name; null for the open city or a level the scene lacks.
    const LevelPlace* Place() const { return place_; }
    // The list of a chosen mode (null for the modes that play the open city).
    const std::vector<LevelPlace>* ListFor(int chosenMode) const;
    // The progress line of the level being played ("" for the open city).
    std::string Progress() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    void VisitFields(FieldVisitor& f) override;

private:
    bool Won() const;
    const LevelPlace* place_ = nullptr;
    std::string shown_;
};
