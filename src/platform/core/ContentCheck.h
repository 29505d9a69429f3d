#pragma once
// Checks that `grayport --check-content` runs beyond building each scene's and prefab's objects,
// registered by the modules that read content on their own: the navmesh builder reads every scene
// again, the animation module reads controllers and pose clips. Each check reports its problems as
// error lines (the content check counts them) and changes nothing the game uses.
#include <functional>

struct PrefabData;
struct TypeInfo;

namespace ContentCheck {
// Runs for every build scene, after its objects were built.
void AddSceneCheck(std::function<void(const PrefabData& scene)> check);
// Runs once, for files no scene has to name (every controller, every pose clip).
void AddFileCheck(std::function<void()> check);

void RunSceneChecks(const PrefabData& scene);
void RunFileChecks();

// Loads every .json file under content/<folder> as an asset of `type`; each that cannot be loaded
// is one error line. For file checks.
void LoadEveryAsset(const char* folder, const TypeInfo& type);
}  // namespace ContentCheck
