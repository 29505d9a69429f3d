/*
 * Reads the input map from JSON text and lays the player's saved keys over it. LoadJson parses
 * into local maps and replaces the live ones only when the whole text is accepted; a refused file
 * falls back to SetDefaults, which sends the built-in text through the same parser. A second copy
 * of the buttons and axes keeps the file's keys, so that Remap can change the live map and the
 * settings store while ResetRemap still finds what to go back to.
 */
#include "platform/input/InputMap.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/device/PlayerPrefs.h"

// Filled with the defaults on first use, so it can be read before a file is loaded. That first
// call already reads the settings store, since LoadJson ends by applying the saved remaps.
InputMap& InputMap::Current() {
    static InputMap map = [] {
        InputMap m;
        m.SetDefaults();
        return m;
    }();
    return map;
}

void InputMap::SetDefaults() {
    // The source name passed here must equal the one that fail in LoadJson compares with, or an
    // error in this text would call SetDefaults without end.
    LoadJson(R"({
      "buttons": {
        "Fire1": {"keys": ["LeftControl", "Mouse0"], "controller": ["rightshoulder"]},
        "Fire2": {"keys": ["LeftAlt", "Mouse1"], "controller": ["leftshoulder"]},
        "Jump": {"keys": ["Space"], "controller": ["a"]},
        "Run": {"keys": ["LeftShift"], "controller": ["leftstick"]},
        "Pause": {"keys": ["Escape"], "controller": ["start"]}
      },
      "axes": {
        "Horizontal": {"positive": ["D", "RightArrow"], "negative": ["A", "LeftArrow"], "controller": "leftx"},
        "Vertical": {"positive": ["W", "UpArrow"], "negative": ["S", "DownArrow"], "controller": "lefty", "invert": true},
        "Mouse X": {"mouse": "x", "sensitivity": 0.1, "controller": "rightx", "controllerScale": 3},
        "Mouse Y": {"mouse": "y", "sensitivity": 0.1, "controller": "righty", "controllerScale": 3, "invert": true},
        "Mouse ScrollWheel": {"mouse": "wheel", "sensitivity": 0.1}
      },
      "controllerKeys": {
        "V": ["righttrigger"], "LeftShift": ["leftstick"], "B": ["dpup"], "T": ["dpdown"],
        "K": ["y"], "L": ["back"], "C": ["rightstick"]
      }
    })",
             "built-in input map");
}

namespace {
// Fills out and returns true, or sets why and returns false; out may then hold the keys read
// before the bad one. An empty list is accepted and leaves no keys.
bool ReadKeys(const nlohmann::json& v, std::vector<KeyCode>& out, std::string& why) {
    if (!v.is_array()) {
        why = "a list of key names is expected";
        return false;
    }
    out.clear();
    for (auto& k : v) {
        KeyCode code;
        if (!k.is_string() || !KeyCodeFromName(k.get<std::string>(), code)) {
            why = "unknown key " + k.dump();
            return false;
        }
        out.push_back(code);
    }
    return true;
}

// (Built by appending: GCC 12 at -O3 takes "literal" + std::string&& for an overlapping copy.)
std::string JoinKeys(const std::vector<KeyCode>& keys) {
    std::string s;
    for (KeyCode k : keys) {
        if (!s.empty()) s += ',';
        s += KeyCodeName(k);
    }
    return s;
}

// An axis's settings. A value of the wrong kind refuses the file, as an unknown key does (it would
// otherwise throw out of the loader and end the game).
bool ReadAxisSettings(const nlohmann::json& v, AxisMapping& m, std::string& why) {
    // Returns false so that a reader can end with it: "invert": 1 gives the reason "'invert' must
    // be true or false".
    auto wrong = [&](const char* key, const char* expected) {
        why = std::string("'") + key + "' must be " + expected;
        return false;
    };
    auto text = [&](const char* key, std::string& out) {
        auto it = v.find(key);
        if (it == v.end()) return true;
        if (!it->is_string()) return wrong(key, "a name in quotes");
        out = it->get<std::string>();
        return true;
    };
    auto number = [&](const char* key, float& out) {
        auto it = v.find(key);
        return it == v.end() || JsonFloat(*it, out) || wrong(key, "a number");
    };
    auto flag = [&](const char* key, bool& out) {
        auto it = v.find(key);
        if (it == v.end()) return true;
        if (!it->is_boolean()) return wrong(key, "true or false");
        out = it->get<bool>();
        return true;
    };
    // Missing settings pass and keep AxisMapping's defaults, such as a sensitivity of 0.1. The
    // chain stops at the first wrong value, so why names that one.
    return text("controller", m.controller) && flag("invert", m.invert) &&
           number("controllerScale", m.controllerScale) && text("mouse", m.mouse) &&
           number("sensitivity", m.sensitivity);
}

// Saving, loading and deleting share this name, so a change to its form would leave earlier remaps
// unfound. Horizontal with side positive gives "input.Horizontal.positive".
std::string PrefKey(const std::string& name, const std::string& side) {
    std::string key = "input." + name;
    if (!side.empty()) key.append(".").append(side);
    return key;
}
}  // namespace

bool InputMap::LoadJson(const std::string& text, const std::string& source) {
    nlohmann::json j;
    std::string why;
    if (!ParseJson(text, j, why)) j = nlohmann::json::value_t::discarded;
    std::map<std::string, ButtonMapping, std::less<>> b;
    std::map<std::string, AxisMapping, std::less<>> a;
    auto fail = [&](const std::string& where) {
        Debug::LogError(source, ": ", where, ": ", why, "; the built-in input map is used");
        if (source != "built-in input map") SetDefaults();
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return why = "not a JSON object", fail("the file");
    const nlohmann::json none = nlohmann::json::object();
    // A section that is missing or not an object counts as empty, and the maps are replaced whole:
    // a file without "axes" leaves no axes, not the built-in ones.
    const nlohmann::json& bs = j.contains("buttons") && j["buttons"].is_object() ? j["buttons"] : none;
    const nlohmann::json& as = j.contains("axes") && j["axes"].is_object() ? j["axes"] : none;
    const nlohmann::json& ks =
        j.contains("controllerKeys") && j["controllerKeys"].is_object() ? j["controllerKeys"] : none;
    std::map<KeyCode, std::vector<std::string>> k;
    for (auto it = ks.begin(); it != ks.end(); ++it) {
        KeyCode code;
        if (!KeyCodeFromName(it.key(), code)) {
            why = "unknown key";
            return fail("controller key '" + it.key() + "'");
        }
        const nlohmann::json& v = it.value();
        if (!v.is_array() ||
            std::any_of(v.begin(), v.end(), [](const nlohmann::json& c) { return !c.is_string(); })) {
            why = "a list of controller button or trigger names is expected";
            return fail("controller key '" + it.key() + "'");
        }
        for (const auto& c : v) k[code].push_back(c.get<std::string>());
    }
    for (auto it = bs.begin(); it != bs.end(); ++it) {
        const std::string name = it.key();
        const nlohmann::json& v = it.value();
        ButtonMapping m;
        if (!v.is_object())
            return why = "an object of keys and controls is expected", fail("button '" + name + "'");
        // The contains test comes first because operator[] on a const json must not be given a
        // missing key.
        if (v.contains("keys") && !ReadKeys(v["keys"], m.keys, why)) return fail("button '" + name + "'");
        // Unlike in controllerKeys, an entry that is not a string is passed over and does not
        // refuse the file.
        if (v.contains("controller") && v["controller"].is_array())
            for (const auto& c : v["controller"])
                if (c.is_string()) m.controller.push_back(c.get<std::string>());
        b[name] = m;
    }
    for (auto it = as.begin(); it != as.end(); ++it) {
        const std::string name = it.key();
        const nlohmann::json& v = it.value();
        AxisMapping m;
        if (!v.is_object())
            return why = "an object of keys and controls is expected", fail("axis '" + name + "'");
        if (v.contains("positive") && !ReadKeys(v["positive"], m.positive, why))
            return fail("axis '" + name + "'");
        if (v.contains("negative") && !ReadKeys(v["negative"], m.negative, why))
            return fail("axis '" + name + "'");
        if (!ReadAxisSettings(v, m, why)) return fail("axis '" + name + "'");
        a[name] = m;
    }
    // The file copies are filled before the remaps go over the live maps, so they keep the file's
    // own keys. controllerKeys needs no copy, as remaps do not touch it.
    buttons = fileButtons_ = std::move(b);
    axes = fileAxes_ = std::move(a);
    controllerKeys = std::move(k);
    ApplySavedRemaps();
    return true;
}

bool InputMap::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Debug::LogError(path, ": cannot be read; the built-in input map is used");
        SetDefaults();
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadJson(ss.str(), path);
}

void InputMap::ApplySavedRemaps() {
    auto read = [](const std::string& key, std::vector<KeyCode>& keys) {
        // Without a saved entry the file's keys stay; with one they are replaced, not added to.
        if (!PlayerPrefs::HasKey(key)) return;
        std::vector<KeyCode> out;
        std::stringstream ss(PlayerPrefs::GetString(key, ""));
        std::string name;
        // Unknown names are skipped: "A,Foo,Space" gives A and Space. If no name is known, the
        // slot ends up with no keys.
        while (std::getline(ss, name, ','))
            if (KeyCode k; KeyCodeFromName(name, k)) out.push_back(k);
        keys = out;
    };
    // Goes by the names in the map, so a saved remap for a name the file lacks stays in the store
    // without effect.
    for (auto& [name, m] : buttons) read(PrefKey(name, ""), m.keys);
    for (auto& [name, m] : axes) {
        read(PrefKey(name, "positive"), m.positive);
        read(PrefKey(name, "negative"), m.negative);
    }
}

// Changes the live map first and then the store, and leaves the file's copy alone. Another button
// that already uses one of the keys keeps it.
bool InputMap::Remap(const std::string& name, const std::string& side, const std::vector<KeyCode>& keys) {
    std::vector<KeyCode>* slot = nullptr;
    if (side.empty()) {
        if (auto it = buttons.find(name); it != buttons.end()) slot = &it->second.keys;
    } else if (auto it = axes.find(name); it != axes.end()) {
        if (side == "positive") slot = &it->second.positive;
        if (side == "negative") slot = &it->second.negative;
    }
    // An unknown side ends here too: Horizontal with side "up" is reported as 'Horizontal.up'.
    if (!slot) {
        Debug::LogError("input remap: there is no ", side.empty() ? "button" : "axis side", " '", name,
                        side.empty() ? "" : "." + side, "'");
        return false;
    }
    *slot = keys;
    PlayerPrefs::SetString(PrefKey(name, side), JoinKeys(keys));
    return true;
}

// The saved entry is deleted even if the file has no such name. The lookup in the file copy then
// guards the [] on the live map, which would add an entry for an unknown name.
void InputMap::ResetRemap(const std::string& name, const std::string& side) {
    PlayerPrefs::DeleteKey(PrefKey(name, side));
    if (side.empty()) {
        if (auto it = fileButtons_.find(name); it != fileButtons_.end()) buttons[name].keys = it->second.keys;
    } else if (auto it = fileAxes_.find(name); it != fileAxes_.end()) {
        if (side == "positive") axes[name].positive = it->second.positive;
        if (side == "negative") axes[name].negative = it->second.negative;
    }
}
