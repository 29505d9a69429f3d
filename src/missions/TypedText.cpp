/*
 * Finds a character's byte count from its lead byte alone, without checking the bytes that follow.
 */
#include "missions/TypedText.h"

#include <algorithm>

namespace TypedText {
// The caller must keep `at` below the text's size, since the lead byte is read unchecked.
size_t CharacterLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text gives what is left: a last byte of 0xE2 counts 1,
    // not 3.
    return std::min(length, text.size() - at);
}
}  // namespace TypedText
