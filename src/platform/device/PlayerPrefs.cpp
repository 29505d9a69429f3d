/*
 * Forwards each call to whichever settings store is global at that moment. Nothing is cached here,
 * so a store opened later serves the very next call. While no store is open, Global() hands out an
 * in-memory fallback: reads and writes still work, but nothing reaches the disk.
 */
#include "platform/device/PlayerPrefs.h"

#include "platform/device/SettingsStore.h"

int PlayerPrefs::GetInt(const std::string& key, int def) { return SettingsStore::Global().GetInt(key, def); }
void PlayerPrefs::SetInt(const std::string& key, int v) { SettingsStore::Global().SetInt(key, v); }
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    return SettingsStore::Global().GetFloat(key, def);
}
void PlayerPrefs::SetFloat(const std::string& key, float v) { SettingsStore::Global().SetFloat(key, v); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    return SettingsStore::Global().GetString(key, def);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) {
    SettingsStore::Global().SetString(key, v);
}
bool PlayerPrefs::HasKey(const std::string& key) { return SettingsStore::Global().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { SettingsStore::Global().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { SettingsStore::Global().DeleteAll(); }
void PlayerPrefs::Save() { SettingsStore::Global().Save(); }
