/*
 * Holds typed key-value settings merged from up to two JSON files and serves them from memory.
 * Load fills a fresh map from the shipped file, lays the data directory's file over it, swaps the
 * result in and only then calls the listeners, so they read the complete new set. The getters look
 * a key up by the exact kind that was stored and fall back to the caller's default.
 */
#include "platform/device/RemoteSettings.h"

#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"

namespace {

using RemoteValue = std::variant<int, float, bool, std::string>;

struct State {
    std::map<std::string, RemoteValue> values;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextToken = 1;
};

State& S() {
    static State s;
    return s;
}

bool FitsInt(const nlohmann::json& v) {
    // Unsigned values are compared before any signed conversion: 18446744073709551615 read as long
    // long would turn into -1 and seem to fit.
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= std::numeric_limits<int>::max();
    const long long n = v.get<long long>();
    return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
}

// Lays the file's entries over `into`. Returns false when the file is absent.
bool Merge(const std::filesystem::path& file, std::map<std::string, RemoteValue>& into) {
    std::ifstream in(file);
    // Tells an absent file, which the caller may accept, from a broken one. A broken file has
    // already had its error line, so it returns true below and Load does not report it again.
    if (!in) return false;
    nlohmann::json j;
    if (std::string why; !ReadJsonFile(file, j, why)) {
        Debug::LogError("broken remote configuration ", file.string(), " (", why,
                        "); its values are ignored");
        return true;
    }
    if (!j.is_object()) {
        Debug::LogError("broken remote configuration ", file.string(),
                        ": not a JSON object; its values are ignored");
        return true;
    }
    std::map<std::string, RemoteValue> read;
    std::string skipped;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (v.is_boolean()) {
            // The stored kind follows how the number is written: 5 becomes an int, 5.0 a float
            // that GetInt will not return.
            read[it.key()] = v.get<bool>();
        } else if (v.is_number_integer() && FitsInt(v)) {
            read[it.key()] = static_cast<int>(v.get<long long>());
        } else if (v.is_number_float()) {
            read[it.key()] = v.get<float>();
        } else if (v.is_string()) {
            read[it.key()] = v.get<std::string>();
        } else {
            // Integers outside the int range end up here too, such as 3000000000. A skipped key
            // does not touch the value an earlier file gave it.
            skipped += (skipped.empty() ? "\"" : ", \"") + it.key() + "\"";
        }
    }
    if (!skipped.empty())
        Debug::LogError("remote configuration ", file.string(),
                        ": skipped entries that are not a 32-bit int, float, bool or string: ", skipped);
    // A later file replaces the whole value, so it may also change the key's kind.
    for (auto& [k, v] : read) into[k] = std::move(v);
    return true;
}

// Gives null both for a missing key and for another kind. The pointer leads into the map and is
// good only until the values change, so the getters copy from it at once.
template <class T>
const T* Find(const std::string& key) {
    auto it = S().values.find(key);
    return it == S().values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

void RemoteSettings::Load(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir) {
    std::map<std::string, RemoteValue> values;
    const auto shipped = contentDir / "remote_config.json";
    if (!Merge(shipped, values))
        Debug::LogError("cannot read remote configuration ", shipped.string(), "; using defaults");
    if (!dataDir.empty()) Merge(dataDir / "remote_config.json", values);
    S().values = std::move(values);
    // Iterating over a copy keeps the loop valid when a listener adds or removes entries; one
    // removed during the round is still called this time.
    const auto listeners = S().listeners;  // a listener may remove itself
    for (const auto& [token, l] : listeners) l();
}

void RemoteSettings::Clear() { S().values.clear(); }

int RemoteSettings::GetInt(const std::string& key, int def) {
    const int* v = Find<int>(key);
    return v ? *v : def;
}

bool RemoteSettings::GetBool(const std::string& key, bool def) {
    const bool* v = Find<bool>(key);
    return v ? *v : def;
}

float RemoteSettings::GetFloat(const std::string& key, float def) {
    if (const float* v = Find<float>(key)) return *v;
    // Large ints lose precision as floats: 16777217 reads as 16777216.
    if (const int* v = Find<int>(key)) return static_cast<float>(*v);
    return def;
}

std::string RemoteSettings::GetString(const std::string& key, const std::string& def) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : def;
}

bool RemoteSettings::HasKey(const std::string& key) { return S().values.count(key) != 0; }

std::vector<std::string> RemoteSettings::GetKeys() {
    std::vector<std::string> keys;
    // The map iterates in key order, which is what makes the result sorted.
    for (const auto& [k, v] : S().values) keys.push_back(k);
    return keys;
}

int RemoteSettings::AddUpdatedListener(std::function<void()> listener) {
    const int token = S().nextToken++;
    S().listeners.emplace_back(token, std::move(listener));
    return token;
}

void RemoteSettings::RemoveUpdatedListener(int token) {
    std::erase_if(S().listeners, [token](const auto& p) { return p.first == token; });
}
