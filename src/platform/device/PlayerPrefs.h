#pragma once
// Int, float and string settings by key over the open settings store (SettingsStore::Global()).
// Absent keys and keys stored as another kind read as the default. Every Set is durable when it
// returns; Save only asks the store's worker to checkpoint and never blocks the caller.
#include <string>

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int v);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetFloat(const std::string& key, float v);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};
