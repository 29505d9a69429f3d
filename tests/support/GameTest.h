#pragma once
// Fixture of the game's behaviour tests: a fresh engine with input, an empty in-memory settings
// store (a fresh install), and the shared game state at its initial values.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/CoreTestSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "state/GlobalConstant.h"

// Objects of the loaded scenes whose name starts with `prefix`, inactive ones included (clones keep
// the template's name); objects waiting for their end-of-frame destroy do not count.
inline int CountNamed(const std::string& prefix) {
    int n = 0;
    detail::ForEachGameObject(true, [&](GameObject& go) {
        n += go.name.rfind(prefix, 0) == 0 && !go.destroyPending();
        return true;
    });
    return n;
}

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        SettingsStore::OpenGlobalInMemory();
        GlobalConstant::ResetForTests();
        Input::Reset();
        scope.engine().AddSystem(&input);
    }
    ~GameTest() override {
        scope.engine().RemoveSystem(&input);
        Input::Reset();
        GlobalConstant::ResetForTests();
    }
    // A key held for exactly one frame, as a player's tap.
    void TapKey(KeyCode key) {
        Input::SetKey(key, true);
        scope.Frames(1);
        Input::SetKey(key, false);
        scope.Frames(1);
    }

    EngineScope scope;
    InputSystem input;
};
