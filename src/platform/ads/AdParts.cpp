#include "platform/ads/AdParts.h"

#include "platform/ads/AdNetworks.h"

void AdNetworks::detail::RegisterParts() {
    // Tickers run in this order each frame: network events first, then the screen and toasts.
    FirstNetwork::detail::Register();
    SecondNetwork::detail::Register();
    ThirdNetwork::detail::Register();
    AdScreen::detail::Register();
    Toast::detail::Register();
}
