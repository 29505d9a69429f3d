/*
 * Runs one full-screen ad at a time over a stopped game. Show records the ad, freezes the time
 * scale and takes the input; Tick then advances the ad on real time and turns presses into a
 * result; Close gives everything back and reports to the caller. Draw reads the same state and
 * paints an interstitial or a video. The timing questions, such as closeOffered and secondsLeft,
 * are answered from the elapsed time, so picture and input agree.
 */
#include "platform/ads/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdDrawing.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdParts.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/RemoteSettings.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenBatch.h"

namespace AdScreen {
namespace {
// The spec outlives the ad: Close clears `up` and the callback but leaves the kind and network
// readable until the next Show or reset.
struct State {
    bool up = false;
    Spec spec;
    float elapsed = 0;
    int openedFrame = 0;
    float savedTimeScale = 1;
    std::function<void(ShowResult)> onClosed;
};

State& S() {
    static State s;
    return s;
}

// The smaller ratio wins, so the 1280 by 720 layout fits on both axes: 1024 by 768 gives 0.8, not
// 1.07.
float Scale() { return std::min(Screen::width() / 1280.0f, Screen::height() / 720.0f); }
Rect Whole() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// The one button of the screen, at the top right: Close, or Skip while a video runs.
Rect ButtonRect() {
    // Measured from the top right with a margin of 24: at 1280 by 720 the corner lies at 1106,
    // 640.
    const float s = Scale();
    return {Screen::width() - (24 + 150) * s, Screen::height() - (24 + 56) * s, 150 * s, 56 * s};
}

// For a video this is the exact opposite of closeOffered: at elapsed equal to videoSeconds it has
// ended and can be closed.
bool VideoRunning() { return S().spec.kind == Kind::RewardedVideo && S().elapsed < S().spec.videoSeconds; }

bool Pressed(const Rect& r) {
    auto inside = [&r](float x, float y) {
        return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
    };
    if (Input::Modal::GetKeyDown(KeyCode::Mouse0) &&
        inside(Input::mousePosition().x, Input::mousePosition().y))
        return true;
    // Only a touch that begins inside counts; a finger sliding onto the button does not.
    for (int i = 0; i < Input::Modal::touchCount(); ++i) {
        const Touch t = Input::Modal::GetTouch(i);
        if (t.phase == TouchPhase::Began && inside(t.position.x, t.position.y)) return true;
    }
    return false;
}

void Close(ShowResult result) {
    State& s = S();
    Debug::Log("Ad closed: ", result == ShowResult::Finished ? "Finished" : "Skipped");
    // The state is settled before the callback runs, so the callback may open another ad at once.
    // Show would refuse while `up` is set, and would save a time scale of 0 if the old one were
    // not back yet.
    s.up = false;
    Input::SetModal(false);
    Time::timeScale = s.savedTimeScale;
    // Moved out and cleared first, so a callback stored by a nested Show is not wiped afterwards.
    auto done = std::move(s.onClosed);
    s.onClosed = nullptr;
    if (done) done(result);
}

void Tick(float dt) {
    State& s = S();
    if (!s.up) return;
    Input::SetModal(true);  // again each frame: a lost focus resets the input
    // Advanced before the presses are read, so a press on the frame in which the video ends gives
    // Finished, not Skipped.
    s.elapsed += dt;
    if (Time::frameCount <= s.openedFrame) return;  // the press that opened it is not an answer
    const bool button = Pressed(ButtonRect());
    const bool back = Input::Modal::GetKeyDown(KeyCode::Escape) || Input::Modal::GetButtonDown("Pause");
    const bool confirm = Input::Modal::GetKeyDown(KeyCode::Return) ||
                         Input::Modal::GetKeyDown(KeyCode::Space) || Input::Modal::GetButtonDown("Jump");
    // The confirm keys do nothing while a video runs; only the button or a back key skips it. An
    // interstitial ignores them all until its delay has passed.
    if (VideoRunning()) {
        if (button || back) Close(ShowResult::Skipped);
    } else if (closeOffered() && (button || back || confirm)) {
        Close(ShowResult::Finished);
    }
}

void DrawInterstitial(ScreenBatch& b) {
    const float s = Scale();
    const Rect all = Whole();
    AdDrawing::VerticalGradient(b, all, {0.92f, 0.50f, 0.26f, 1}, {0.12f, 0.14f, 0.32f, 1});
    AdDrawing::Disc(b, {all.width * 0.84f, all.height * 0.80f}, 60 * s, {1.0f, 0.78f, 0.45f, 1});
    AdDrawing::City(b, {0, 0, all.width, all.height * 0.62f}, 0, s);
    AdDrawing::ShadowLabel(b, "GRAYPORT", {0, all.height * 0.62f, all.width, 140 * s}, 120 * s,
                           TextAnchor::MiddleCenter, {1, 1, 1, 1});
    AdDrawing::ShadowLabel(b, "Rope, fight and drive your way through the city",
                           {0, all.height * 0.56f, all.width, 40 * s}, 30 * s, TextAnchor::MiddleCenter,
                           {1, 0.95f, 0.85f, 1});
    // Part of the picture only: Tick tests no rectangle but ButtonRect.
    const Rect play{all.width * 0.5f - 130 * s, all.height * 0.40f, 260 * s, 64 * s};
    AdDrawing::Button(b, play, "PLAY FREE", 30 * s, {0.16f, 0.62f, 0.24f, 1});
    AdDrawing::Attribution(b, all, S().spec.network, s);
    const Rect button = ButtonRect();
    if (closeOffered())
        AdDrawing::Button(b, button, "Close  X", 24 * s, {0.1f, 0.1f, 0.12f, 0.9f});
    else
        AdDrawing::Label(b, std::to_string(static_cast<int>(std::ceil(secondsLeft()))), button, 28 * s,
                         TextAnchor::MiddleCenter, {1, 1, 1, 0.9f});
}

void DrawVideo(ScreenBatch& b) {
    const float s = Scale();
    const Rect all = Whole();
    const State& st = S();
    AdDrawing::VerticalGradient(b, all, {0.10f, 0.08f, 0.20f, 1}, {0.02f, 0.03f, 0.08f, 1});
    // The time moves the scene 90 scaled pixels a second, so 2 s at scale 1 scroll it by 180. The
    // interstitial passes 0 and stays still.
    AdDrawing::City(b, {0, 0, all.width, all.height * 0.55f}, st.elapsed * 90 * s, s);
    const float bar = 12 * s;
    // A video of zero length shows a full bar instead of dividing by zero.
    const float progress =
        st.spec.videoSeconds > 0 ? std::clamp(st.elapsed / st.spec.videoSeconds, 0.0f, 1.0f) : 1;
    AdDrawing::Quad(b, {0, 0, all.width, bar}, {0, 0, 0, 0.6f});
    AdDrawing::Quad(b, {0, 0, all.width * progress, bar}, {1.0f, 0.78f, 0.15f, 1});
    if (VideoRunning()) {
        AdDrawing::ShadowLabel(b, "Watch to the end for your reward",
                               {0, all.height * 0.80f, all.width, 40 * s}, 30 * s, TextAnchor::MiddleCenter,
                               {1, 1, 1, 1});
        // Rounded up, so the count stays at 1 until the video is over: 6.8 s left reads 7.
        AdDrawing::ShadowLabel(b, std::to_string(static_cast<int>(std::ceil(secondsLeft()))),
                               {0, all.height * 0.60f, all.width, 140 * s}, 130 * s, TextAnchor::MiddleCenter,
                               {1, 0.85f, 0.3f, 1});
        AdDrawing::ShadowLabel(b, "seconds left", {0, all.height * 0.56f, all.width, 30 * s}, 26 * s,
                               TextAnchor::MiddleCenter, {1, 1, 1, 0.9f});
        AdDrawing::Button(b, ButtonRect(), "Skip  >>", 24 * s, {0.1f, 0.1f, 0.12f, 0.9f});
    } else {
        AdDrawing::ShadowLabel(b, "Reward earned!", {0, all.height * 0.64f, all.width, 100 * s}, 80 * s,
                               TextAnchor::MiddleCenter, {1, 0.85f, 0.3f, 1});
        AdDrawing::Button(b, ButtonRect(), "Close  X", 24 * s, {0.1f, 0.1f, 0.12f, 0.9f});
    }
    AdDrawing::Attribution(b, all, st.spec.network, s);
}

void Draw(ScreenBatch& b) {
    if (!S().up) return;
    if (S().spec.kind == Kind::Interstitial)
        DrawInterstitial(b);
    else
        DrawVideo(b);
}
}  // namespace

namespace detail {
void Register() {
    AdNetworks::detail::AddTicker(Tick);
    // The modal input has to be released before the state is replaced, since the new state no
    // longer tells that an ad was up.
    AdNetworks::detail::AddResetter([] {
        if (S().up) Input::SetModal(false);
        S() = State{};
    });
    // Registered once for the whole run; Draw returns at once while no ad is up.
    RenderSystem::Get().AddOverlayPass(150, Draw);
}
}  // namespace detail

// Joining comes first because it registers the ticker and the drawing pass that the ad depends on.
// If an ad is already up, the call returns false, leaves that ad alone and never calls the new
// callback.
bool Show(const Spec& spec, std::function<void(ShowResult)> onClosed) {
    AdNetworks::Join();
    State& s = S();
    if (s.up) return false;
    s.up = true;
    s.spec = spec;
    // A negative value in the spec means the setting decides; 0 is kept and offers the close at
    // once. The max stops a negative setting from passing through.
    if (s.spec.closeDelay < 0)
        s.spec.closeDelay = std::max(0.0f, RemoteSettings::GetFloat("AdCloseDelay", 1.5f));
    if (s.spec.videoSeconds < 0)
        s.spec.videoSeconds = std::max(0.0f, RemoteSettings::GetFloat("AdVideoSeconds", 10.0f));
    s.elapsed = 0;
    s.openedFrame = Time::frameCount;
    // Saved before the zero below, so a game running at 0.5 returns to 0.5 and one already stopped
    // stays stopped.
    s.savedTimeScale = Time::timeScale;
    s.onClosed = std::move(onClosed);
    Time::timeScale = 0;
    Input::SetModal(true);
    Debug::Log("Ad on screen: ", spec.kind == Kind::Interstitial ? "interstitial" : "rewarded video",
               " of the ", spec.network);
    return true;
}

bool showing() { return S().up; }
Kind kind() { return S().spec.kind; }
const std::string& network() { return S().spec.network; }

float secondsLeft() {
    const State& s = S();
    if (!s.up) return 0;
    // Counts to the end of a video, or to the moment an interstitial may be closed. With a delay
    // of 1.5 and 0.6 elapsed, 0.9 is left.
    const float end = s.spec.kind == Kind::RewardedVideo ? s.spec.videoSeconds : s.spec.closeDelay;
    return std::max(0.0f, end - s.elapsed);
}

bool closeOffered() {
    const State& s = S();
    if (!s.up) return false;
    return s.spec.kind == Kind::RewardedVideo ? s.elapsed >= s.spec.videoSeconds
                                              : s.elapsed >= s.spec.closeDelay;
}
}  // namespace AdScreen
