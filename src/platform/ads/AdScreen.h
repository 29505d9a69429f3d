#pragma once
// The full-screen ad the stand-ins show over everything (overlay pass 150, above canvases, touch
// controls and OnGUI), as a phone shows an ad in a window of its own: while it is up the game is
// paused (time scale 0, restored when it goes) and gets no input (Input::SetModal).
//
//   Interstitial   a house ad: a picture of the game with a close button that appears after
//                  closeDelay seconds. Closing gives Finished.
//   RewardedVideo  a countdown "video" of videoSeconds: the seconds left, a Skip button while it
//                  runs (Skipped) and a Close button once it has run to its end (Finished).
//
// Answering: the mouse (left button on a button), a touch, the keyboard (Escape skips or closes,
// Return or Space closes once closing is offered) and a controller (start skips or closes, A
// closes), through the names "Pause" and "Jump" of the input map as well. A scenario answers with
// `key tap Escape`. Each ad logs "Ad on screen: <interstitial|rewarded video> of the <network>" and
// "Ad closed: <Finished|Skipped>". Times are real seconds: closeDelay and videoSeconds default to
// "AdCloseDelay" (1.5) and "AdVideoSeconds" (10) of remote configuration.
#include <functional>
#include <string>

#include "platform/ads/ShowResult.h"

namespace AdScreen {
enum class Kind { Interstitial, RewardedVideo };

struct Spec {
    Kind kind = Kind::Interstitial;
    std::string network;      // shown small in the corner, as an ad's attribution
    float closeDelay = -1;    // < 0: from remote configuration
    float videoSeconds = -1;  // < 0: from remote configuration
};

// Shows the ad; false, and nothing shown, while another one is up. onClosed runs once, after the
// screen has gone and the time scale is back.
bool Show(const Spec& spec, std::function<void(ShowResult)> onClosed);
bool showing();
Kind kind();
const std::string& network();  // of the ad on screen
float secondsLeft();           // of the video, or until the close button shows
bool closeOffered();
}  // namespace AdScreen
