// The input map: a mutated input.json replaces the map (or is refused with the built-in map kept),
// then a remap and its reset go through the settings store, as the controls page does.
#include "FuzzSupport.h"
#include "platform/input/InputMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputMap map;
    map.LoadJson(std::string(fuzz::Text(data, size)), "input.json");
    if (!map.buttons.empty()) {
        const std::string name = map.buttons.begin()->first;
        map.Remap(name, "", {KeyCode::Space, KeyCode::Mouse0});
        map.LoadJson(std::string(fuzz::Text(data, size)), "input.json");  // read back with the remap
        map.ResetRemap(name, "");
    }
    if (!map.axes.empty()) {
        const std::string name = map.axes.begin()->first;
        map.Remap(name, "negative", {});
        map.ResetRemap(name, "negative");
    }
    SettingsStore::Global().DeleteAll();
    return 0;
}
