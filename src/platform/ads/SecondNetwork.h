#pragma once
// The second ad network: a default interstitial ("", the network's "video" placement) and named
// placements, each shown with a completion handler that gets how it ended.
//
// Initialize starts loading the default interstitial and "rewardedVideo"; a placement first asked
// about with IsReady starts loading then. A placement whose name contains "rewarded" is a rewarded
// video (skippable countdown: Skipped or Finished); any other is an interstitial house ad
// (Finished when closed). A shown placement loads its next ad at once; a load that did not fill is
// tried again after a pause (5 s), as the SDK keeps its placements filled. Before Initialize
// nothing is ready.
#include <functional>
#include <string>

#include "platform/ads/ShowResult.h"

namespace SecondNetwork {
void Initialize(const std::string& gameId, bool testMode = false);
bool isInitialized();
// Whether the placement has an ad loaded ("" is the default interstitial).
bool IsReady(const std::string& placement = "");
// Shows the placement; onResult is called once when it closes (Failed at once if nothing is
// ready or another ad is on screen).
void Show(const std::string& placement, std::function<void(ShowResult)> onResult = {});
}  // namespace SecondNetwork
