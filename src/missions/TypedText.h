#pragma once
// Typing a text into a label one character at a time, shared by the labels that type themselves.
// A character is one whole UTF-8 sequence, so accented letters never show half-written.
#include <cstddef>
#include <string_view>

namespace TypedText {
// Bytes of the character that starts at `at` (a stray continuation byte counts as one).
size_t CharacterLength(std::string_view text, size_t at);
}  // namespace TypedText
