#pragma once
// Start-up configuration of the ad networks, on the start-up object of the first scene. On
// creation it takes the remote priorities of the end-of-level sequence ("AdPriority0" ..
// "AdPriority4", defaults 0 .. 4) and "CB_promotion" (with network reachability; the defaults
// without), then hands the banner's position and size and the ids to AdMob_KTN, the SDK key to
// Lovin_KTN, and initialises the second network with its game id.
//
// The ids and keys are configuration values: an empty field takes its value from content/ads/
// ids.json ("appId", "bannerId", "interstitialId", "rewardedId", "nativeId", "gameId", "sdkKey",
// "testDevice"). They are never written to the log.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

enum class BannerPosition {
    Bottom = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};
GP_ENUM(BannerPosition, Bottom, Top, TopLeft, TopRight, BottomLeft, BottomRight, Center)
enum class BannerSize {
    Banner = 0,
    SmartBanner = 1,
    MediumRectangle = 2,
    IABBanner = 3,
    Leaderboard = 4,
    Adaptive = 5
};
GP_ENUM(BannerSize, Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard, Adaptive)

class AdsIds_KTN : public Behaviour {
    GP_OBJECT(AdsIds_KTN, Behaviour)
public:
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerSize bannerSize = BannerSize::Banner;
    std::string appId, bannerId, interstitialId, rewardedId, nativeId;
    std::string gameId;  // the second network's
    std::string sdkKey;  // the third network's
    std::string testDevice;

    static inline int AdPriority0 = 0, AdPriority1 = 1, AdPriority2 = 2, AdPriority3 = 3, AdPriority4 = 4;
    static inline bool CB_Promotion = false;
    static inline int adsCount = 0;  // placements served in this run

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;

    static void ResetForTests();

private:
    void FillFromContent();
};
