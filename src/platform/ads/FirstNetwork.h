#pragma once
// The first ad network: a banner at a position and size, interstitials and rewarded videos, each
// an object that is loaded with a request and reports through its event handlers (called on the
// game thread, in a later frame than the call that caused them).
//
// - Initialize must come first; a load before it fails with "the SDK is not initialised".
// - A load fills or not after the network's latency (AdNetworks.h); a new LoadAd while one is
//   pending is ignored. OnAdFailedToLoad gets the reason ("No fill.").
// - A loaded banner shows at once unless hidden (drawn as a house-ad strip, overlay pass 140);
//   Hide, Show and Destroy act at once. Its size is in density-independent units: DeviceScale()
//   pixels each.
// - An interstitial or rewarded ad is shown once per load (AdScreen.h); OnAdOpening when it shows,
//   OnAdClosed when it goes. A rewarded video watched to its end reports OnUserEarnedReward before
//   OnAdClosed; skipped, only OnAdClosed. Show without a loaded ad, or while another ad is up,
//   reports OnAdFailedToShow.
// Destroying an ad object drops its pending load and its handlers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FirstNetwork {
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

struct AdSize {
    int width = 320;  // density-independent units; -1: the full width of the screen
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
    static AdSize SmartBanner() { return {-1, 50}; }
    static AdSize MediumRectangle() { return {300, 250}; }
    static AdSize IABBanner() { return {468, 60}; }
    static AdSize Leaderboard() { return {728, 90}; }
    // The anchored adaptive banner of the current orientation for a width in units.
    static AdSize CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

struct AdRequest {
    std::vector<std::string> testDevices;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

void Initialize(const std::string& appId, std::function<void()> onInitialized = {});
bool isInitialized();
void SetiOSAppPauseOnBackground(bool pause);
float DeviceScale();  // pixels per unit

struct AdEvents {
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;
    std::function<void(const std::string& message)> OnAdFailedToShow;
};

class BannerView : public AdEvents {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool isLoaded() const;
    bool isVisible() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    struct Impl;

private:
    AdSize size_;
    AdPosition position_;
    std::shared_ptr<Impl> impl_;
};

class InterstitialAd : public AdEvents {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    bool isLoading() const;
    void Show();
    void Destroy();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

class RewardedAd : public AdEvents {
public:
    explicit RewardedAd(std::string unitId);
    ~RewardedAd();
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    bool isLoading() const;
    void Show();
    void Destroy();
    std::function<void(const Reward&)> OnUserEarnedReward;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

// Banners on screen now (tests, scenarios).
int visibleBanners();
}  // namespace FirstNetwork
