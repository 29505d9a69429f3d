#pragma once
// What the player's devices mean: content/input.json maps keys, mouse buttons, mouse motion and
// game-controller buttons and axes (SDL's standard controller names: "a", "b", "x", "y",
// "leftshoulder", "rightshoulder", "start", "back", "dpup", ...; axes "leftx", "lefty", "rightx",
// "righty", "lefttrigger", "righttrigger") to the named buttons and axes the game reads.
//   {"buttons": {"Jump": {"keys": ["Space"], "controller": ["a"]}},
//    "axes": {"Horizontal": {"positive": ["D", "RightArrow"], "negative": ["A", "LeftArrow"],
//                            "controller": "leftx"},
//             "Vertical": {"positive": ["W"], "negative": ["S"], "controller": "lefty", "invert": true},
//             "Mouse X": {"mouse": "x", "sensitivity": 0.1, "controller": "rightx", "controllerScale": 3}}}
// "controllerKeys" lets game-controller controls hold keyboard keys, for the parts of the game that
// read keys rather than names (the hero's V fire, LeftShift sprint, B/T action modes...): while any
// listed control is held the key reads as held, as if pressed on the keyboard. A control is a button
// name or a trigger ("lefttrigger", "righttrigger": held past half way).
//   "controllerKeys": {"V": ["righttrigger"], "LeftShift": ["leftstick"]}
// The player's remapped keys replace a button's or an axis side's keys and are kept in the
// settings store under "input.<name>" (or "input.<name>.positive"/".negative") as key names joined
// by commas; they are read back on Load.
#include <map>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"

struct ButtonMapping {
    std::vector<KeyCode> keys;
    std::vector<std::string> controller;
};

struct AxisMapping {
    std::vector<KeyCode> positive, negative;
    std::string controller;  // an axis name, or "" for none
    bool invert = false;     // controller axes: SDL's y axes grow downwards
    float controllerScale = 1;
    std::string mouse;         // "x", "y", "wheel" or ""
    float sensitivity = 0.1f;  // mouse: axis units per pixel (per notch for the wheel)
};

class InputMap {
public:
    // The map in use.
    static InputMap& Current();

    // Replaces the map with a file's (one error line and the built-in defaults on a broken file),
    // then applies the remapped keys from the settings store.
    bool Load(const std::string& path);
    bool LoadJson(const std::string& text, const std::string& source);
    void SetDefaults();

    // Remaps: `side` is "" for a button, "positive" or "negative" for an axis. False (one error
    // line) for an unknown name. The new keys are saved in the settings store at once.
    bool Remap(const std::string& name, const std::string& side, const std::vector<KeyCode>& keys);
    // Back to the file's keys; the saved remap is deleted.
    void ResetRemap(const std::string& name, const std::string& side);

    std::map<std::string, ButtonMapping, std::less<>> buttons;
    std::map<std::string, AxisMapping, std::less<>> axes;
    std::map<KeyCode, std::vector<std::string>> controllerKeys;

private:
    void ApplySavedRemaps();
    std::map<std::string, ButtonMapping, std::less<>> fileButtons_;
    std::map<std::string, AxisMapping, std::less<>> fileAxes_;
};
