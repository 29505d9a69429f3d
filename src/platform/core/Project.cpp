/*
 * Loads project.json into a process-wide settings object and applies its layer names and ignored
 * collision pairs to Layers. Load goes back to defaults first, so a failed read leaves default
 * layers and an empty settings object, while a single bad entry is logged and skipped. Other code
 * then reads the remaining settings through settings().
 */
#include "platform/core/Project.h"

#include <fstream>

#include "platform/core/Assets.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace {
nlohmann::json& Settings() {
    static nlohmann::json j = nlohmann::json::object();
    return j;
}
}  // namespace

const nlohmann::json& Project::settings() { return Settings(); }

bool Project::Load() {
    Layers::ResetToDefaults();
    Settings() = nlohmann::json::object();
    std::filesystem::path file;
    std::string why;
    if (!Assets::Resolve("project.json", file, why)) return false;
    if (!std::filesystem::exists(file)) {
        Debug::LogError("content/project.json is missing; default layers are used");
        return false;
    }
    nlohmann::json j;
    if (!ReadJsonFile(file, j, why)) {
        Debug::LogError("content/project.json is broken (", why, "); default layers are used");
        return false;
    }
    if (!j.is_object()) {
        Debug::LogError("content/project.json: expected an object at the top; default layers are used");
        return false;
    }
    // Stored before the sections are checked, so settings() holds the whole file even when Load
    // returns false for a bad entry.
    Settings() = j;
    bool ok = true;
    if (auto it = j.find("layers"); it != j.end() && it->is_object()) {
        for (auto& [key, value] : it->items()) {
            char* end = nullptr;
            // *end is nonzero when text follows the digits, so a key like "10a" is refused instead
            // of being read as 10.
            long layer = std::strtol(key.c_str(), &end, 10);
            if (*end || layer < 0 || layer > 31 || !value.is_string()) {
                Debug::LogError("content/project.json: layers.", key,
                                ": expected a layer number 0..31 and a name");
                ok = false;
                continue;
            }
            Layers::SetName(static_cast<int>(layer), value.get<std::string>());
        }
    }
    if (auto it = j.find("collisionMatrix"); it != j.end() && it->is_object()) {
        if (auto ig = it->find("ignore"); ig != it->end() && ig->is_array()) {
            for (auto& pair : *ig) {
                int a = 0, b = 0;  // layer numbers that do not fit are refused, not wrapped
                // The array and size tests come first because the indexing after them relies on
                // both.
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() ||
                    !pair[1].is_number_integer() || !JsonInt(pair[0], a, 0, 31) ||
                    !JsonInt(pair[1], b, 0, 31)) {
                    Debug::LogError(
                        "content/project.json: collisionMatrix.ignore: expected pairs of layer numbers "
                        "0..31, got ",
                        pair.dump());
                    ok = false;
                    continue;
                }
                // The reset left every pair colliding, so [10, 16] only has to switch that pair
                // off.
                Layers::SetCollide(a, b, false);
            }
        }
    }
    return ok;
}
