#pragma once
// Remote configuration: values the live game could change without a new build.
//
// Load(contentDir, dataDir) reads <contentDir>/remote_config.json, a flat JSON object of ints,
// floats, bools and strings, then lays <dataDir>/remote_config.json (optional) over it key by key.
// A file that cannot be parsed gives one error line naming it and contributes nothing, the other
// file's values stay; entries that are not scalars are skipped with one error line per file. Each
// Load replaces what was loaded before and then calls the Updated listeners.
//
// Reads never convert between kinds, except that an int reads as a float. A missing key or another
// kind returns the default.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class RemoteSettings {
public:
    static void Load(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir);
    static void Clear();  // no values; listeners kept

    static int GetInt(const std::string& key, int def = 0);
    static bool GetBool(const std::string& key, bool def = false);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static bool HasKey(const std::string& key);
    static std::vector<std::string> GetKeys();  // sorted

    static int AddUpdatedListener(std::function<void()> listener);  // returns a token
    static void RemoveUpdatedListener(int token);
};
