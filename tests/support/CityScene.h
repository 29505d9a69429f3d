#pragma once
// The generated city as the tests load it: the game's own content from the source tree, a fresh
// start's hero (the first one, at the first spawn point) and level 0.
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"

// Points the engine at the game's content, with the project settings and scene list it declares.
inline void UseGameContent() {
    Assets::SetContentRoot(GP_SOURCE_DIR "/content");
    Project::Load();
    SceneManager::Configure();
    GameController::currentPlayerPos = 0;
    LevelManager::currentLevel = 0;
}

// Loads "Gameplay Openworld": the number of problems its loading reported, -1 when it did not load.
inline int LoadCity() {
    UseGameContent();
    const int before = SceneLoadProblemCount();
    if (!SceneManager::LoadSceneNow("Gameplay Openworld")) return -1;
    return SceneLoadProblemCount() - before;
}
