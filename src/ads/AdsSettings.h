#pragma once
// The player's choice to see ads: the settings page's "Ads" toggle. Off, the game serves no
// interstitial placement and no banner; rewarded videos stay, since the player asks for each one.
//
// Stored as the bool "AdsEnabled" in the settings store. Its default is off on a desktop and on
// on a phone: the desktop game's networks are local house ads that earn nobody anything, so an
// interstitial there only interrupts play, while the phone build is paid for by its placements.
class AdsSettings {
public:
    static constexpr const char* kKey = "AdsEnabled";
    static bool Enabled();
    static void SetEnabled(bool on);
};
