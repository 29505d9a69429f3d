/*
 * Logs a line and requests the open-world scene asynchronously when the component starts.
 */
#include "missions/CityShootingLevels.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"

GP_REGISTER(CityShootingLevels)

void CityShootingLevels::Start() {
    Debug::Log("shooting level in the city");
    SceneManager::LoadSceneAsync("Gameplay Openworld");
}
