// The vehicle chosen on the selection screen waits beside the hero when the open world starts.
#include <gtest/gtest.h>

#include "flow/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "state/Data.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"

namespace {

// A hero, his start and three vehicles, all switched off by the scene.
constexpr const char* kScene = R"({"objects": [
  {"id": "h0", "name": "Hero", "active": false},
  {"id": "s0", "name": "Spawn0", "transform": {"position": [54, 1, -54]}},
  {"id": "v0", "name": "Sedan", "active": false, "transform": {"position": [5.5, 0.3, 7.5]}},
  {"id": "v1", "name": "Taxi", "active": false, "transform": {"position": [5.5, 0.3, 7.5]}},
  {"id": "v2", "name": "Bike", "active": false, "transform": {"position": [5.5, 0.3, 7.5]}},
  {"id": "gc", "name": "GameController", "components": [{"type": "GameController", "player": [{"ref": "h0"}],
    "openWorldHandler": {"playerPos": {"ref": "s0", "component": "Transform"},
                         "vehicleFirst": [{"ref": "v0"}, {"ref": "v1"}, {"ref": "v2"}]}}]}
]})";

// The constructor writes the scene into temporary content and lists it under the name that Enter
// loads. A test stores the selected vehicle first and then calls Enter, because the choice is
// applied as the scene starts; afterwards it looks at which vehicles are active and where they
// stand.
class StartVehicleTest : public GameTest {
protected:
    StartVehicleTest() {
        content.Write("scenes/gameplay.json", kScene);
        SceneManager::SetBuildList({{"Gameplay Openworld", "scenes/gameplay.json"}});
        // This is static, so a value left from elsewhere would carry over into the test.
        GameController::currentPlayerPos = 0;
    }
    void Enter() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Gameplay Openworld"));
        scope.Frames(1);
    }
    ContentDir content;
};

TEST_F(StartVehicleTest, OnlyTheSelectedVehicleWaitsBesideTheStart) {
    struct Case {
        int selected;
        const char* shown;
    } cases[] = {{0, "Sedan"}, {1, "Taxi"}, {2, "Bike"}};
    for (const Case& c : cases) {
        Data::SetSelectedVehicle(c.selected);
        Enter();
        // All three vehicles exist in every load but begin inactive, and Find returns only active
        // objects, so a non-null result means the vehicle was switched on.
        for (const char* name : {"Sedan", "Taxi", "Bike"})
            EXPECT_EQ(GameObject::Find(name) != nullptr, std::string(name) == c.shown)
                << "selected " << c.selected;
        // Measured from the start at (54, 1, -54), the vehicle stands 5.5 lower in x and 22 higher
        // in z, while y is the 0.3 it has in the scene.
        EXPECT_EQ(GameObject::Find(c.shown)->transform().position(), Vector3(48.5f, 0.3f, -32));
    }
}

TEST_F(StartVehicleTest, AVehicleTheSceneDoesNotHaveGivesTheFirst) {
    // Valid indices here are 0 to 2. The expected error is registered before Enter because it is
    // reported while the scene starts.
    Data::SetSelectedVehicle(5);
    ExpectErrors expected{"no vehicle for selected vehicle 5 (the scene has 3); using the first"};
    Enter();
    EXPECT_TRUE(GameObject::Find("Sedan"));
    EXPECT_FALSE(GameObject::Find("Taxi") || GameObject::Find("Bike"));
}

}  // namespace
