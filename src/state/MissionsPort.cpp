/*
 * Forwards calls through function pointers and skips those not set.
 */
#include "state/MissionsPort.h"

namespace MissionsPort {

Hooks& hooks() {
    // Built on first use, so another file's start-up code can fill it whatever the initialisation
    // order.
    static Hooks set;
    return set;
}

void AddAchievement(const std::string& achievement, float progress) {
    if (hooks().addAchievement) hooks().addAchievement(achievement, progress);
}

Behaviour* ArrowOn(const GameObject& hero) { return hooks().arrowOn ? hooks().arrowOn(hero) : nullptr; }

void SetArrowTarget(Behaviour& arrow, Transform* target) {
    if (hooks().setArrowTarget) hooks().setArrowTarget(arrow, target);
}

}  // namespace MissionsPort
