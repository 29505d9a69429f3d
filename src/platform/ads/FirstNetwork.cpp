/*
 * Gives each ad object a shared AdCore block, which holds its load state and a pointer back to the
 * object whose handlers are called. A load goes to AdNetworks, and its answer updates the core and
 * calls the load handlers directly. Showing hands the ad to AdScreen, and the resulting events go
 * through Post into a queue that Deliver empties on a tick. Callbacks hold the core weakly and
 * check owner, so destroying an ad object silences what is still pending. Banners skip AdScreen
 * and are drawn straight from a list of weak references.
 */
#include "platform/ads/FirstNetwork.h"

#include <algorithm>
#include <deque>

#include "platform/ads/AdDrawing.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdParts.h"
#include "platform/ads/AdScreen.h"
#include "platform/device/Screen.h"
#include "platform/render/RenderSystem.h"

namespace FirstNetwork {
namespace {
// What every ad object of this network shares: its load and the handlers of its owner.
struct AdCore {
    std::string unitId;
    AdEvents* owner = nullptr;  // null once the object is destroyed
    // Set by the answer to a load; cleared when a new load starts, when a full-screen show
    // succeeds and on Drop.
    bool loaded = false;
    int loadToken = 0;  // non-zero while a load is pending
};

struct State {
    bool initialized = false;
    std::deque<std::function<void()>> events;
    // Weak, so the list does not keep a banner alive; DrawBanners removes expired entries.
    std::vector<std::weak_ptr<BannerView::Impl>> banners;
};
State& S() {
    static State s;
    return s;
}

// Handlers run in the next frame, and only while their object is still there.
void Post(const std::weak_ptr<AdCore>& core, std::function<void(AdEvents&)> call) {
    // The owner is checked at delivery, not when posting, so an event queued before Destroy is
    // dropped.
    S().events.push_back([core, call = std::move(call)] {
        auto c = core.lock();
        if (c && c->owner) call(*c->owner);
    });
}

void Deliver(float) {
    std::deque<std::function<void()>> batch;
    // Handlers may post while they run. Swapping first puts those events in the emptied queue for
    // the next tick and keeps the loop's iterators valid.
    batch.swap(S().events);
    for (auto& e : batch) e();
}

void StartLoad(const std::shared_ptr<AdCore>& core) {
    AdNetworks::Join();
    // A pending load or a destroyed object makes the call do nothing, without an event.
    if (core->loadToken || !core->owner) return;
    if (!S().initialized) {
        Post(core, [](AdEvents& e) {
            if (e.OnAdFailedToLoad) e.OnAdFailedToLoad("the SDK is not initialised");
        });
        return;
    }
    // Reloading gives up the ad held until now: a banner on screen disappears until the answer
    // comes, and stays away if nothing fills.
    core->loaded = false;
    std::weak_ptr<AdCore> weak = core;
    // The callback must run after this assignment: it clears loadToken, and a token stored after
    // that would make later loads look pending.
    core->loadToken = AdNetworks::StartLoad(AdNetworks::Network::First, [weak](bool filled) {
        auto c = weak.lock();
        if (!c) return;
        // Cleared before a handler runs, so OnAdFailedToLoad can call LoadAd again without being
        // ignored as still pending.
        c->loadToken = 0;
        c->loaded = filled;
        if (!c->owner) return;
        if (filled) {
            if (c->owner->OnAdLoaded) c->owner->OnAdLoaded();
        } else if (c->owner->OnAdFailedToLoad) {
            c->owner->OnAdFailedToLoad("No fill.");
        }
    });
}

// Shared by Destroy and the destructors; running it twice is harmless because the token is already
// zero. The owner is not set again, so LoadAd and a full-screen Show do nothing afterwards.
void Drop(const std::shared_ptr<AdCore>& core) {
    if (core->loadToken) AdNetworks::Cancel(core->loadToken);
    core->loadToken = 0;
    core->loaded = false;
    core->owner = nullptr;
}

// A full-screen ad of this network (interstitial or rewarded).
void ShowFullScreen(const std::shared_ptr<AdCore>& core, AdScreen::Kind kind,
                    std::function<void(ShowResult)> beforeClosed) {
    AdNetworks::Join();
    if (!core->owner) return;
    AdScreen::Spec spec;
    spec.kind = kind;
    spec.network = "first network";
    std::weak_ptr<AdCore> weak = core;
    // The loaded test comes first, so AdScreen is not asked without an ad. On closing,
    // beforeClosed runs before OnAdClosed is posted, so an event it posts is delivered ahead of
    // OnAdClosed.
    const bool shown = core->loaded && AdScreen::Show(spec, [weak, beforeClosed](ShowResult r) {
                           if (beforeClosed) beforeClosed(r);
                           Post(weak, [](AdEvents& e) {
                               if (e.OnAdClosed) e.OnAdClosed();
                           });
                       });
    if (!shown) {
        Post(core, [](AdEvents& e) {
            if (e.OnAdFailedToShow)
                e.OnAdFailedToShow(AdScreen::showing() ? "another ad is showing" : "not loaded");
        });
        return;
    }
    // One load gives one show. This is reached only once AdScreen has taken the ad, so a show
    // refused because another ad is up keeps it loaded for a later try.
    core->loaded = false;
    Post(core, [](AdEvents& e) {
        if (e.OnAdOpening) e.OnAdOpening();
    });
}
}  // namespace

struct BannerView::Impl : AdCore {
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    // Independent of loaded: a banner hidden while its load is pending stays hidden when it fills,
    // until Show.
    bool hidden = false;
};
struct InterstitialAd::Impl : AdCore {};
struct RewardedAd::Impl : AdCore {};

namespace {
// Works in pixels with y counted from the bottom of the screen. For example, 320x50 units at scale
// 1.5 on 1920x1080 become 480x75 pixels: BottomRight gives x 1440, y 0, and Top gives x 720, y
// 1005.
Rect BannerRect(const BannerView::Impl& b) {
    const float scale = DeviceScale();
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // A negative width means the full screen width; other sizes are capped so the banner does not
    // exceed the screen.
    const float w = b.size.width < 0 ? sw : std::min(sw, b.size.width * scale);
    const float h = std::min(sh, b.size.height * scale);
    // Starts centred on the bottom edge, so each case below changes only the axes that differ.
    float x = (sw - w) * 0.5f, y = 0;
    switch (b.position) {
        case AdPosition::Top:
            y = sh - h;
            break;
        case AdPosition::Bottom:
            break;
        case AdPosition::TopLeft:
            x = 0, y = sh - h;
            break;
        case AdPosition::TopRight:
            x = sw - w, y = sh - h;
            break;
        case AdPosition::BottomLeft:
            x = 0;
            break;
        case AdPosition::BottomRight:
            x = sw - w;
            break;
        case AdPosition::Center:
            y = (sh - h) * 0.5f;
            break;
    }
    return {x, y, w, h};
}

void DrawBanners(ScreenBatch& batch) {
    // Removing expired entries first is what lets the loop use the result of lock without a null
    // test.
    std::erase_if(S().banners, [](auto& w) { return w.expired(); });
    for (auto& weak : S().banners) {
        auto b = weak.lock();
        if (!b->owner || !b->loaded || b->hidden) continue;
        const Rect r = BannerRect(*b);
        AdDrawing::VerticalGradient(batch, r, {0.10f, 0.11f, 0.20f, 0.95f}, {0.22f, 0.16f, 0.30f, 0.95f});
        // Text takes 45% of the banner height up to 26 units: at scale 1 a height of 50 gives
        // 22.5, while 90 would give 40.5 and is held to 26.
        const float size = std::min(r.height * 0.45f, 26 * DeviceScale());
        const Rect badge{r.x + 6, r.y + r.height - size * 0.9f - 4, size * 1.4f, size * 0.9f};
        AdDrawing::Quad(batch, badge, {1.0f, 0.78f, 0.15f, 1});
        AdDrawing::Label(batch, "Ad", badge, size * 0.6f, TextAnchor::MiddleCenter, {0.05f, 0.05f, 0.05f, 1});
        AdDrawing::Label(batch, "GRAYPORT  -  the city is yours",
                         {r.x + badge.width + 14, r.y, r.width, r.height}, size, TextAnchor::MiddleLeft,
                         {1, 1, 1, 1});
    }
}
}  // namespace

namespace detail {
void Register() {
    AdNetworks::detail::AddTicker(Deliver);
    // Clearing the state empties the banner list, which stops the drawing. Hiding first also makes
    // isVisible false for banner objects that outlive the reset. Initialize has to be called again
    // before loads work.
    AdNetworks::detail::AddResetter([] {
        for (auto& w : S().banners)
            if (auto b = w.lock()) b->hidden = true;
        S() = State{};
    });
    RenderSystem::Get().AddOverlayPass(140, DrawBanners);
}
}  // namespace detail

AdSize AdSize::CurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // The network's adaptive height: about a sixth of the width in landscape, from 50 to 90 units.
    const bool landscape = Screen::width() >= Screen::height();
    // Landscape, which includes a square screen, divides by 8 and portrait by 6. A width of 360
    // gives 45, raised to 50, in landscape and 60 in portrait; 640 gives 80 in landscape and 106,
    // cut to 90, in portrait.
    const int h = std::clamp(landscape ? width / 8 : width / 6, 50, 90);
    return {width, h};
}

void Initialize(const std::string&, std::function<void()> onInitialized) {
    AdNetworks::Join();
    S().initialized = true;
    // Queued directly rather than through Post, since it belongs to no ad object. isInitialized is
    // already true while the callback waits for the next Deliver.
    if (onInitialized) S().events.push_back(std::move(onInitialized));
}
bool isInitialized() { return S().initialized; }
void SetiOSAppPauseOnBackground(bool) {}
float DeviceScale() {
    // Density below 96 dpi counts as 1, and the height factor does not fall below 0.5. A
    // 1080-pixel-high screen at 96 dpi gives 1.5; 1440 pixels at 192 dpi give 2 * 2 = 4.
    return std::max(1.0f, Screen::dpi / 96.0f) * std::max(0.5f, Screen::height() / 720.0f);
}

// ---- banner ----------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : size_(size), position_(position), impl_(std::make_shared<Impl>()) {
    AdNetworks::Join();
    impl_->unitId = std::move(unitId);
    // The core keeps this object's address for its handlers, so the ad object must stay in place
    // until Drop clears the pointer.
    impl_->owner = this;
    impl_->size = size;
    impl_->position = position;
    S().banners.push_back(impl_);
}
BannerView::~BannerView() { Drop(impl_); }
void BannerView::LoadAd(const AdRequest&) { StartLoad(impl_); }
void BannerView::Show() { impl_->hidden = false; }
void BannerView::Hide() { impl_->hidden = true; }
void BannerView::Destroy() { Drop(impl_); }
bool BannerView::isLoaded() const { return impl_->loaded; }
bool BannerView::isVisible() const { return impl_->owner && impl_->loaded && !impl_->hidden; }

// Uses the same conditions as DrawBanners but leaves expired entries in the list, so lock has to
// be tested here.
int visibleBanners() {
    int n = 0;
    for (auto& w : S().banners)
        if (auto b = w.lock(); b && b->owner && b->loaded && !b->hidden) ++n;
    return n;
}

// ---- interstitial -----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string unitId) : impl_(std::make_shared<Impl>()) {
    impl_->unitId = std::move(unitId);
    impl_->owner = this;
}
InterstitialAd::~InterstitialAd() { Drop(impl_); }
void InterstitialAd::LoadAd(const AdRequest&) { StartLoad(impl_); }
bool InterstitialAd::IsLoaded() const { return impl_->owner && impl_->loaded; }
bool InterstitialAd::isLoading() const { return impl_->loadToken != 0; }
void InterstitialAd::Show() { ShowFullScreen(impl_, AdScreen::Kind::Interstitial, {}); }
void InterstitialAd::Destroy() { Drop(impl_); }

// ---- rewarded ---------------------------------------------------------------------------------

RewardedAd::RewardedAd(std::string unitId) : impl_(std::make_shared<Impl>()) {
    impl_->unitId = std::move(unitId);
    impl_->owner = this;
}
RewardedAd::~RewardedAd() { Drop(impl_); }
void RewardedAd::LoadAd(const AdRequest&) { StartLoad(impl_); }
bool RewardedAd::IsLoaded() const { return impl_->owner && impl_->loaded; }
bool RewardedAd::isLoading() const { return impl_->loadToken != 0; }
void RewardedAd::Show() {
    std::weak_ptr<AdCore> weak = impl_;
    // Runs before OnAdClosed is posted, which puts the reward ahead of it in the queue. Any result
    // but Finished earns nothing.
    ShowFullScreen(impl_, AdScreen::Kind::RewardedVideo, [weak](ShowResult r) {
        if (r != ShowResult::Finished) return;
        Post(weak, [](AdEvents& e) {
            // The cast holds because the owner of this core is set only by the RewardedAd
            // constructor.
            auto& self = static_cast<RewardedAd&>(e);
            if (self.OnUserEarnedReward) self.OnUserEarnedReward(Reward{});
        });
    });
}
void RewardedAd::Destroy() { Drop(impl_); }
}  // namespace FirstNetwork
