// Scene and prefab files: a mutated file is read as the loader reads one from content/, its objects
// built into a scene (every field of every registered component type set from it), and the first root
// copied the way Instantiate copies a prefab's template. No lifecycle call runs: this is the loader's
// own work, not the behaviours'.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/SceneFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrefabData file;
    file.path = "scenes/fuzz.json";
    std::string why;
    if (!ParseJson(fuzz::Text(data, size), file.json, why)) return 0;
    // The checks ParseSceneFile makes before any object is built.
    if (!file.json.is_object() || !file.json.contains("objects") || !file.json["objects"].is_array())
        return 0;
    // The navmesh builder reads the hierarchy of the same file on its own.
    FileParents(file.json["objects"]);
    EngineScope scope;
    Scene& scene = scope.engine().CreateScene("Fuzz", -1);
    std::vector<GameObject*> made = BuildObjects(file, scene, nullptr);
    if (!made.empty()) CloneObjects(*made.front(), scene);
    return 0;
}
