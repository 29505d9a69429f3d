#pragma once
// Int, float and string settings by key over the open settings store (SettingsStore::Global()).
// Absent keys and keys stored as another kind read as the default. A Set returns at once and is
// durable 50 ms later; Save waits until every Set before it is committed (see SettingsStore.h).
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
