/*
 * Keeps a single message and the seconds it has left. Show overwrites both, a ticker counts the
 * time down to zero, and Draw paints the box in its overlay pass while time remains.
 */
#include "platform/ads/Toast.h"

#include <algorithm>

#include "platform/ads/AdDrawing.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdParts.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Font.h"

namespace Toast {
namespace {
constexpr float kSeconds = 3.0f;
constexpr float kFade = 0.4f;

struct State {
    std::string text;
    float remaining = 0;
};
State& S() {
    static State s;
    return s;
}

void Draw(ScreenBatch& b) {
    const State& s = S();
    if (s.remaining <= 0 || s.text.empty()) return;
    // Follows the tighter side of a 1280x720 layout: 1920x1080 gives 1.5, so text of 36 and a box
    // 78 pixels high.
    const float scale = std::min(Screen::width() / 1280.0f, Screen::height() / 720.0f);
    const float size = 24 * scale;
    const Font* font = Font::Default();
    // Without a font the width is estimated at half the text size per byte.
    const float textWidth = font ? font->Measure(s.text, size) : s.text.size() * size * 0.5f;
    const float w = std::min(Screen::width() * 0.9f, textWidth + 48 * scale), h = 52 * scale;
    const Rect box{(Screen::width() - w) * 0.5f, Screen::height() * 0.12f, w, h};
    // Stays at 1 until the last 0.4 s, then falls evenly: 0.2 s left gives 0.5.
    const float alpha = std::clamp(s.remaining / kFade, 0.0f, 1.0f);
    const Color fill{0.12f, 0.12f, 0.12f, alpha};
    // The rectangle stops half a height short of both ends, where the two discs form the rounding.
    AdDrawing::Quad(b, {box.x + h * 0.5f, box.y, box.width - h, box.height}, fill);
    AdDrawing::Disc(b, {box.x + h * 0.5f, box.y + h * 0.5f}, h * 0.5f, fill);
    AdDrawing::Disc(b, {box.x + box.width - h * 0.5f, box.y + h * 0.5f}, h * 0.5f, fill);
    AdDrawing::Label(b, s.text, box, size, TextAnchor::MiddleCenter, {1, 1, 1, alpha});
}
}  // namespace

namespace detail {
void Register() {
    AdNetworks::detail::AddTicker([](float dt) { S().remaining = std::max(0.0f, S().remaining - dt); });
    AdNetworks::detail::AddResetter([] { S() = State{}; });
    RenderSystem::Get().AddOverlayPass(160, Draw);
}
}  // namespace detail

void Show(const std::string& text) {
    AdNetworks::Join();
    Debug::Log("Toast: " + text);
    S().text = text;
    S().remaining = kSeconds;
}

std::string current() { return S().remaining > 0 ? S().text : std::string(); }
}  // namespace Toast
