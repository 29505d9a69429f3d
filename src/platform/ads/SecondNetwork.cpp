#include "platform/ads/SecondNetwork.h"

// Not connected yet: nothing is ever loaded, so every request fails at once.
namespace SecondNetwork {
bool IsReady(const std::string&) { return false; }
void Show(const std::string&, std::function<void(ShowResult)> onResult) {
    if (onResult) onResult(ShowResult::Failed);
}
}  // namespace SecondNetwork
