#pragma once
// A short message shown over the game for a few seconds (the platform's toast).
#include <string>

namespace Toast {
void Show(const std::string& text);
}  // namespace Toast
