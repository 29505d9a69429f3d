/*
 * Translates key names to codes and back through the enum's table; a name that fails leaves out
 * untouched.
 */
#include "platform/input/KeyCode.h"

bool KeyCodeFromName(std::string_view name, KeyCode& out) {
    int value = 0;
    if (name == "None" || !EnumTableOf<KeyCode>().ValueOf(name, value)) return false;
    out = static_cast<KeyCode>(value);
    return true;
}

const char* KeyCodeName(KeyCode code) {
    const char* n = EnumTableOf<KeyCode>().NameOf(static_cast<int>(code));
    return n ? n : "";
}
