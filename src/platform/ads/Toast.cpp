#include "platform/ads/Toast.h"

#include "platform/core/Log.h"

namespace Toast {
void Show(const std::string& text) { Debug::Log("Toast: " + text); }
}  // namespace Toast
