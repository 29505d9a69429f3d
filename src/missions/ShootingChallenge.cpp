/*
 * Awake sets up the chosen level and writes the shared run state in GlobalConstant. Update then
 * watches the kill, ammunition and pause values there, refreshes the goal label and turns a
 * lasting lack of rounds into a loss. isOver latches the end of the run, after which just the
 * label goes on updating.
 */
#include "missions/ShootingChallenge.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "state/GlobalConstant.h"

// Before every other behaviour of its scene: the HUD and the hero read what it sets up.
GP_REGISTER_ORDER(ShootingChallenge, -990)

namespace {

// The bottles (tagged "Bottle", as every bottle of the game is) at or under this object.
int CountBottles(const Transform& t) {
    // Gives 1 or 0 for this object. A bottle already due for destruction is left out, so it does
    // not raise the number of kills needed.
    int n = t.gameObject().CompareTag(ShootingChallenge::kBottleTag) && !t.gameObject().destroyPending();
    for (const Transform* child : t.children()) n += CountBottles(*child);
    return n;
}

}  // namespace

void ChallengeLevel::VisitFields(FieldVisitor& f) {
    f("bottles", bottles);
    f("rounds", rounds);
}

void ShootingChallenge::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("levels", levels);
    f("goalText", goalText);
    f("level", level);
    f("outOfRounds", outOfRounds);
    f("isOver", isOver);
}

void ShootingChallenge::Awake() {
    using G = GlobalConstant;
    G::Mode = kMode;
    level = G::currentLevel;
    // The index is checked before it selects a level. If the scene has no levels at all, level
    // still becomes 0, the loop below does not run and both counts stay 0.
    if (level < 0 || level >= static_cast<int>(levels.size())) {
        Debug::LogError("ShootingChallenge on '", gameObject().name, "': no level ", level,
                        " (the scene has ", levels.size(), "); playing level 0");
        level = 0;
    }
    int bottles = 0, rounds = 0;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        // Runs before the skip below, so the groups of unchosen levels are switched off too.
        if (GameObject* group = levels[i].bottles.get()) group->SetActive(i == level);
        if (i != level) continue;
        rounds = levels[i].rounds;
        if (GameObject* group = levels[i].bottles.get()) bottles = CountBottles(group->transform());
    }
    if (bottles == 0)
        Debug::LogError("ShootingChallenge on '", gameObject().name, "': level ", level,
                        " has no bottle to shoot; it cannot be won");
    G::targetKill = bottles;
    G::totalBulletSM = rounds;
    G::totalKill = 0;
    G::isGameSuccess = false;
    G::isGameOver = false;
    G::isAmmoOut = false;
    outOfRounds = 0;
    isOver = false;
}

void ShootingChallenge::Update() {
    using G = GlobalConstant;
    // Clamped so that kills beyond the target show 0: 8 to break with 3 broken leaves 5, with 9
    // broken leaves 0.
    const int left = std::max(0, G::targetKill - G::totalKill);
    // shownLeft_ starts at -1, which the clamped count cannot equal, so the first update with a
    // label writes it; later ones write it when the number changes.
    if (goalText && left != shownLeft_) {
        goalText->text = "Bottles left " + std::to_string(left);
        shownLeft_ = left;
    }
    if (isOver) return;
    // Comes before the ammunition test, so a win made with the last round is not turned into a
    // loss.
    if (G::isGameSuccess || G::isGameOver) {
        isOver = true;
        return;
    }
    const bool stuck = G::ammoCount <= 0 && G::totalKill < G::targetKill && !G::isFireing && !G::isPause;
    // One frame that is not stuck puts the timer back to 0, so the grace must run unbroken. At
    // 0.25 s a frame, the fourth stuck frame reaches 1.0 and ends the run.
    outOfRounds = stuck ? outOfRounds + Time::deltaTime : 0;
    if (outOfRounds < kLastShotGrace) return;
    Debug::Log("Out of rounds with ", G::targetKill - G::totalKill, " bottles left");
    G::isGameOver = true;
    isOver = true;
}
