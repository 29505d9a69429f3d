/*
 * Holds hp and ends slowed time after a death in two steps: Update schedules Restorer, which only
 * raises a flag, and Update then applies that flag.
 */
#include "state/StatusInGame.h"

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "state/GlobalConstant.h"

GP_REGISTER(StatusInGame)

void StatusInGame::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("hp", hp);
    f("isRestoreTimeScale", isRestoreTimeScale);
    f("isonceCall", isonceCall);
    f("iscar", iscar);
    f("once", once);
}

void StatusInGame::VisitMethods(MethodTable<StatusInGame>& m) { m("Restorer", &StatusInGame::Restorer); }

// isonceCall is left alone, so enabling the object again does not allow a second restore.
void StatusInGame::OnEnable() { once = false; }

void StatusInGame::Start() { GlobalConstant::enemyHealth = hp; }

void StatusInGame::Update() {
    if (Time::timeScale < 1 && hp <= 0 && !isonceCall) {
        // Set at once, because the condition can hold for many frames and each would schedule
        // another Restorer.
        isonceCall = true;
        Invoke("Restorer", 1.5f, [this] { Restorer(); });
    }
    if (isRestoreTimeScale) {
        Time::timeScale = 1;
        isRestoreTimeScale = false;
    }
}

void StatusInGame::Restorer() { isRestoreTimeScale = true; }
