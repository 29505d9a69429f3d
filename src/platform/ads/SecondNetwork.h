#pragma once
// The second ad network: a default interstitial and named placements ("rewardedVideo"), each shown
// with a completion handler that gets how the video ended.
#include <functional>
#include <string>

#include "platform/ads/ShowResult.h"

namespace SecondNetwork {
// Whether the placement has an ad loaded ("" is the default interstitial).
bool IsReady(const std::string& placement = "");
// Shows the placement; onResult is called once when it closes (Failed at once if nothing is ready).
void Show(const std::string& placement, std::function<void(ShowResult)> onResult = {});
}  // namespace SecondNetwork
