/*
 * Schedules one scene load at start; Switch is also in the method table, and calling it that way
 * loads without the delay.
 */
#include "flow/SceneSwitch_GP.h"

#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"

GP_REGISTER(SceneSwitch_GP)

void SceneSwitch_GP::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("time_", time_);
}

void SceneSwitch_GP::VisitMethods(MethodTable<SceneSwitch_GP>& m) { m("Switch", &SceneSwitch_GP::Switch); }

void SceneSwitch_GP::Start() {
    // The delay is in whole seconds, converted to float for the timer.
    Invoke("Switch", static_cast<float>(time_), [this] { Switch(); });
}

void SceneSwitch_GP::Switch() { SceneManager::LoadScene(kMenuBuildIndex); }
