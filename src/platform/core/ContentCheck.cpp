/*
 * Keeps two lists of callbacks, one run per scene and one run once for content files, and runs
 * each in the order it was registered. LoadEveryAsset is a helper for the second kind: it collects
 * the JSON paths under a folder, loads them one by one and logs an error line for each failure.
 */
#include "platform/core/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace {
// Filled by static registrations before main, read by the content check.
std::vector<std::function<void(const PrefabData&)>>& SceneChecks() {
    // A static inside a function is built on first use, so a registration that runs before main
    // finds it ready whatever the order of the source files.
    static std::vector<std::function<void(const PrefabData&)>> checks;
    return checks;
}
std::vector<std::function<void()>>& FileChecks() {
    static std::vector<std::function<void()>> checks;
    return checks;
}
}  // namespace

namespace ContentCheck {

void AddSceneCheck(std::function<void(const PrefabData& scene)> check) {
    SceneChecks().push_back(std::move(check));
}
void AddFileCheck(std::function<void()> check) { FileChecks().push_back(std::move(check)); }

void RunSceneChecks(const PrefabData& scene) {
    for (auto& check : SceneChecks()) check(scene);
}

void RunFileChecks() {
    for (auto& check : FileChecks()) check();
}

void LoadEveryAsset(const char* folder, const TypeInfo& type) {
    const fs::path dir = Assets::contentRoot() / folder;
    std::error_code ec;
    // A missing folder counts as nothing to check, so it gives no error line.
    if (!fs::is_directory(dir, ec)) return;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            paths.push_back(std::string(folder) + "/" + fs::relative(it->path(), dir).generic_string());
    // Directory iteration has no fixed order; sorting makes the error lines come out alike on each
    // machine.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        std::string error;
        if (!Assets::Load(type, path, error)) Debug::LogError("'", path, "' cannot be loaded: ", error);
    }
}

}  // namespace ContentCheck
