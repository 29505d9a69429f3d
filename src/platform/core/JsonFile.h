#pragma once
// Reading the game's JSON files (scenes, prefabs, project.json, build.json, controllers, poses,
// input maps, remote configuration, materials).
//
// Nesting is capped at kMaxJsonDepth levels of arrays and objects, checked before the text is
// parsed: copying, comparing and writing a JSON value recurse once per level, so a file nested
// thousands deep would overflow the stack far from the loader (in a navmesh hash or a settings
// copy). No real content comes near the cap.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/Math.h"

constexpr int kMaxJsonDepth = 64;

// Parses `text`; false with a reason ("not valid JSON: ...", "nested deeper than 64 levels").
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why);
// Reads and parses a file; false with a reason (also "cannot be read (missing file?)").
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& why);

// Reads values of a data file's items the way the scene loader reads fields: a value of the wrong
// kind or out of its range is one error line naming the file, the place and the field
//   "controllers/hero.json: layer 'Base Layer', state 'Run', field 'loop': wrong kind of value:
//    expected true or false"
// and the caller's default is used. A missing key is the default without a line.
class DataReader {
public:
    // `place` names the item ("object 'hero', component BoxCollider"); `note` ends every line (may be
    // empty). A second reader of a file whose first reader already reports values of the wrong kind
    // (the navmesh builder reads scene files after the scene loader) passes kindsReported, and
    // reports only the ranges it needs beyond the first reader's.
    enum Kinds { ReportKinds, KindsReported };
    DataReader(std::string file, std::string place, std::string note = {}, Kinds kinds = ReportKinds);

    bool Bool(const nlohmann::json& item, const char* key, bool fallback) const;
    float Float(const nlohmann::json& item, const char* key, float fallback, float min = -3.4e38f,
                float max = 3.4e38f) const;
    int Int(const nlohmann::json& item, const char* key, int fallback, int min = -2147483647 - 1,
            int max = 2147483647) const;
    std::string String(const nlohmann::json& item, const char* key, const std::string& fallback) const;
    // [x, y, z], each within [-limit, limit].
    Vector3 Vec3(const nlohmann::json& item, const char* key, Vector3 fallback, float limit = 3.4e38f) const;

    void Problem(const std::string& field, const std::string& why) const;
    const std::string& file() const { return file_; }

private:
    void WrongKind(const std::string& field, const std::string& why) const;

    std::string file_, place_, note_;
    Kinds kinds_;
};

// A JSON number as a float when it is one (not infinite once narrowed) and within [min, max].
bool JsonFloat(const nlohmann::json& v, float& out, float min = -3.4e38f, float max = 3.4e38f);
// A JSON number as an int when it is a whole number within [min, max] (no wrapping).
bool JsonInt(const nlohmann::json& v, int& out, int min = -2147483647 - 1, int max = 2147483647);
