/*
 * Forwards each call unchanged to the SettingsStore::Global() store, keeping no state here. The
 * GetIntArray overload without a default calls the store's own one-argument form, so the
 * absent-key result is decided there.
 */
#include "platform/device/ArrayPrefs.h"

#include "platform/device/SettingsStore.h"

bool ArrayPrefs::GetBool(const std::string& key, bool def) {
    return SettingsStore::Global().GetBool(key, def);
}
void ArrayPrefs::SetBool(const std::string& key, bool v) { SettingsStore::Global().SetBool(key, v); }
std::vector<int> ArrayPrefs::GetIntArray(const std::string& key) {
    return SettingsStore::Global().GetIntArray(key);
}
std::vector<int> ArrayPrefs::GetIntArray(const std::string& key, const std::vector<int>& def) {
    return SettingsStore::Global().GetIntArray(key, def);
}
void ArrayPrefs::SetIntArray(const std::string& key, const std::vector<int>& v) {
    SettingsStore::Global().SetIntArray(key, v);
}
