// Scene and prefab files: reading and parsing them, the prefab cache, and the error lines of
// loading. Building objects from a file is in SceneFileBuild.cpp, fields in SceneFileFields.cpp,
// copies and Instantiate in SceneFileCopy.cpp.
#include "platform/core/SceneFile.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/core/Assets.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFileInternal.h"

using nlohmann::json;

namespace {
std::atomic<int> g_problems{0};

// Parsed prefabs by content root and path, so that a change of content root never serves a stale copy.
std::mutex g_prefabMutex;
std::map<std::pair<std::string, std::string>, std::shared_ptr<const PrefabData>> g_prefabs;

}  // namespace

namespace scenefile {

std::shared_ptr<const PrefabData> CachedPrefab(const std::string& relativePath, std::string& error) {
    auto key = std::make_pair(Assets::contentRoot().native(), relativePath);
    {
        std::lock_guard lock(g_prefabMutex);
        if (auto it = g_prefabs.find(key); it != g_prefabs.end()) return it->second;
    }
    std::shared_ptr<const PrefabData> data = ParseSceneFile(relativePath, error);
    if (!data) return nullptr;
    std::lock_guard lock(g_prefabMutex);
    return g_prefabs.emplace(std::move(key), std::move(data)).first->second;
}

void Report(const Where& w, const std::string& field, const std::string& why) {
    ++g_problems;
    // "scenes/city.json: object 'hero', component HealthController, field 'particlePos': why"
    std::string line = w.file + ":";
    const char* sep = " ";
    if (!w.id.empty()) line.append(sep).append("object '").append(w.id).append("'"), sep = ", ";
    if (!w.type.empty()) line.append(sep).append("component ").append(w.type), sep = ", ";
    if (!field.empty()) line.append(sep).append("field '").append(field).append("'");
    Debug::LogError(line, ": ", why);
}

}  // namespace scenefile

using namespace scenefile;

int SceneLoadProblemCount() { return g_problems.load(); }

std::shared_ptr<PrefabData> ParseSceneFile(const std::string& relativePath, std::string& error) {
    std::filesystem::path file;
    if (!Assets::Resolve(relativePath, file, error)) return nullptr;
    auto data = std::make_shared<PrefabData>();
    data->path = relativePath;
    if (!ReadJsonFile(file, data->json, error)) return nullptr;
    if (!data->json.is_object() || !data->json.contains("objects") || !data->json["objects"].is_array()) {
        error = "expected {\"objects\": [...]} at the top";
        return nullptr;
    }
    return data;
}

std::shared_ptr<const PrefabData> LoadPrefabData(const std::string& relativePath) {
    std::string error;
    auto data = CachedPrefab(relativePath, error);
    if (!data) {
        ++g_problems;
        Debug::LogError("prefab '", relativePath, "': ", error);
    }
    return data;
}

Prefab PrefabFromPath(const std::string& relativePath) {
    Prefab p;
    p.data = LoadPrefabData(relativePath);
    return p;
}

std::string Prefab::path() const {
    if (data) return data->path;
    if (auto* go = source.get()) return go->name;
    return "";
}
