/*
 * Runs one level per scene visit. Awake activates the level that the static counter names, a
 * LevelHandler publishes itself on Start, and Update compares its counts with its goals.
 * Completion moves the counter on at once, but the next level shows only when a new LevelManager
 * wakes.
 */
#include "flow/LevelManager.h"

#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(LevelManager)
GP_REGISTER(LevelHandler)

void LevelManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("levels", levels);
    f("CompletePanel", CompletePanel);
    f("isLevelComlete", isLevelComlete);
}

void LevelManager::VisitMethods(MethodTable<LevelManager>& m) {
    m("LevelCompletePanel", &LevelManager::LevelCompletePanel);
}

void LevelManager::Awake() {
    instance = this;
    for (size_t i = 0; i < levels.size(); ++i)
        if (LevelHandler* h = levels[i].get()) h->gameObject().SetActive(static_cast<int>(i) == currentLevel);
}

void LevelManager::Update() {
    if (isLevelComlete) {
        Debug::Log("return");
        return;
    }
    LevelHandler* h = LevelHandler::instance.get();
    if (!h) return;
    // Both goals must hold. A goal of 0 is already met, so a handler with two zero goals completes
    // on the first check.
    if (h->currentKilled >= h->totalHavetoKill && h->currentCarDestroy >= h->totalCarHaveToDestroy) {
        // Set first, so the counter advances once while the panel waits its second.
        isLevelComlete = true;
        Invoke("LevelCompletePanel", 1.0f, [this] { LevelCompletePanel(); });
        ++currentLevel;
        // Finishing level 9 makes 10, which wraps to 0.
        if (currentLevel > 9) currentLevel = 0;
        GameController::currentPlayerPos = currentLevel;
    }
}

void LevelManager::LevelCompletePanel() {
    if (CompletePanel) CompletePanel->SetActive(true);
}

void LevelHandler::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("totalHavetoKill", totalHavetoKill);
    f("totalCarHaveToDestroy", totalCarHaveToDestroy);
    f("currentKilled", currentKilled);
    f("currentCarDestroy", currentCarDestroy);
}

void LevelHandler::Start() {
    if (!instance) instance = this;
}
