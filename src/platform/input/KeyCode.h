#pragma once
// Keys and mouse buttons by name, as scene data, the input map and the scenario runner spell them
// ("A", "Alpha3", "LeftShift", "F5", "Mouse0").
#include <string_view>

#include "platform/core/TypeInfo.h"

// clang-format off
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
    Count_  // not a key: the number of codes
};

GP_ENUM(KeyCode, None,
        A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
        Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
        Space, Return, Escape, Tab, Backspace,
        LeftShift, RightShift, LeftControl, RightControl, LeftAlt,
        UpArrow, DownArrow, LeftArrow, RightArrow,
        F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
        Mouse0, Mouse1, Mouse2)
// clang-format on

// Exact, case-sensitive names; None is not a key a player can press, so it does not parse.
bool KeyCodeFromName(std::string_view name, KeyCode& out);
const char* KeyCodeName(KeyCode code);  // "" for values without a name
