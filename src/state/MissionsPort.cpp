#include "state/MissionsPort.h"

namespace MissionsPort {

Hooks& hooks() {
    static Hooks set;
    return set;
}

void LevelUp(const std::string& achievement) {
    if (hooks().levelUp) hooks().levelUp(achievement);
}

Behaviour* ArrowOn(const GameObject& hero) { return hooks().arrowOn ? hooks().arrowOn(hero) : nullptr; }

void SetArrowTarget(Behaviour& arrow, Transform* target) {
    if (hooks().setArrowTarget) hooks().setArrowTarget(arrow, target);
}

}  // namespace MissionsPort
