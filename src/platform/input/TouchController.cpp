/*
 * Maps screen presses onto the zones and sticks of a scene and feeds the result to Input as named
 * buttons and axes. Enabled controllers enter a shared registry, from which active() and all()
 * answer. Process takes the pointers that are down, converts the reference geometry to pixels, and
 * compares the outcome with the pressed and held flags of the previous call. Those flags decide
 * what is sent, so Process has to keep running for releases to reach Input.
 */
#include "platform/input/TouchController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"

GP_REGISTER(TouchController)

void TouchZone::VisitFields(FieldVisitor& f) {
    // These strings are the keys used in scene data; pressed is left out because it is run-time
    // state.
    f("name", name);
    f("button", button);
    f("label", label);
    f("anchor", anchor);
    f("rect", rect);
    f("color", color);
    f("hideGraphics", hideGraphics);
    f("reportPresses", reportPresses);
}

void TouchStick::VisitFields(FieldVisitor& f) {
    f("name", name);
    f("horizontalAxis", horizontalAxis);
    f("verticalAxis", verticalAxis);
    f("anchor", anchor);
    f("center", center);
    f("radius", radius);
    f("enabled", enabled);
    f("hideGraphics", hideGraphics);
}

void TouchController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("zones", zones);
    f("sticks", sticks);
}

namespace {
// A function-local static is built on first use, so it does not depend on the initialisation order
// of other source files. The pointers are not owned.
std::vector<TouchController*>& Registry() {
    static std::vector<TouchController*> r;
    return r;
}
}  // namespace

void TouchController::OnEnable() { Registry().push_back(this); }
void TouchController::OnDisable() {
    // If this was the front entry, the controller enabled next after it becomes active().
    std::erase(Registry(), this);
    // Nothing stays held by a controller that went away.
    for (TouchZone& z : zones)
        if (z.pressed && !z.button.empty()) Input::SetButton(z.button, false), z.pressed = false;
    for (TouchStick& s : sticks)
        if (s.held) Input::SetAxis(s.horizontalAxis, 0), Input::SetAxis(s.verticalAxis, 0), s.held = false;
}

TouchController* TouchController::active() { return Registry().empty() ? nullptr : Registry().front(); }
// Returns a copy, so enabling or disabling a controller inside a caller's loop does not upset the
// iteration.
std::vector<TouchController*> TouchController::all() { return Registry(); }

// The pointer refers into the vector and dangles once zones is resized.
TouchZone* TouchController::GetZone(int i) {
    if (i >= 0 && i < static_cast<int>(zones.size())) return &zones[i];
    Debug::LogError("TouchController on '", gameObject().name, "': there is no touch zone ", i, " (it has ",
                    zones.size(), ")");
    return nullptr;
}

TouchStick* TouchController::GetStick(int i) {
    if (i >= 0 && i < static_cast<int>(sticks.size())) return &sticks[i];
    Debug::LogError("TouchController on '", gameObject().name, "': there is no touch stick ", i, " (it has ",
                    sticks.size(), ")");
    return nullptr;
}

void TouchController::ShowZone(int i) {
    if (TouchZone* z = GetZone(i)) z->hideGraphics = false, z->reportPresses = true;
}

void TouchController::HideZone(int i) {
    // If the zone is pressed, the next Process finds it not reporting and releases its button.
    if (TouchZone* z = GetZone(i)) z->hideGraphics = true, z->reportPresses = false;
}

bool TouchController::ZonePressed(int i) {
    TouchZone* z = GetZone(i);
    return z && z->pressed;
}

void TouchController::EnableStick(int i, bool on) {
    // Disabling a held stick sends nothing yet: the next Process still sees held set and returns
    // both axes to 0.
    if (TouchStick* s = GetStick(i)) s->enabled = on;
}

// Same rule as the canvases: width and height ratios blended half and half in log space.
float TouchController::ScreenScale() {
    const float w = static_cast<float>(Screen::width()) / 1280.0f,
                h = static_cast<float>(Screen::height()) / 720.0f;
    // The square root of the product is the half-and-half log blend: 2560 x 720 gives ratios 2 and
    // 1, so about 1.41. A screen without size falls back to 1.
    return w > 0 && h > 0 ? std::sqrt(w * h) : 1.0f;
}

Rect TouchController::ZoneScreenRect(const TouchZone& z) const {
    const float s = ScreenScale();
    // The anchor follows the screen size and the offsets follow the scale. At 1920 x 1080 (scale
    // 1.5), anchor (1, 0) with rect (-220, 40, 160, 160) gives x = 1920 - 330 = 1590, y = 60 and a
    // 240-pixel square.
    return {z.anchor.x * Screen::width() + z.rect.x * s, z.anchor.y * Screen::height() + z.rect.y * s,
            z.rect.width * s, z.rect.height * s};
}

Vector2 TouchController::StickScreenCenter(const TouchStick& st) const {
    const float s = ScreenScale();
    return {st.anchor.x * Screen::width() + st.center.x * s,
            st.anchor.y * Screen::height() + st.center.y * s};
}

float TouchController::StickScreenRadius(const TouchStick& st) const { return st.radius * ScreenScale(); }

void TouchController::Process(const std::vector<Vector2>& pointers) {
    for (TouchZone& z : zones) {
        bool now = false;
        if (z.reportPresses) {
            const Rect r = ZoneScreenRect(z);
            // Pointers are not claimed, so one press can hold several overlapping zones.
            now = std::any_of(pointers.begin(), pointers.end(),
                              [&](const Vector2& p) { return r.Contains(p); });
        }
        // Only changes are sent, so an idle zone does not keep releasing a button that another
        // source holds.
        if (now != z.pressed && !z.button.empty()) Input::SetButton(z.button, now);
        // Updated even without a named button, which lets ZonePressed work for such zones.
        z.pressed = now;
    }
    for (TouchStick& st : sticks) {
        Vector2 v{0, 0};
        bool held = false;
        if (st.enabled) {
            const Vector2 c = StickScreenCenter(st);
            const float r = StickScreenRadius(st);
            // The first pointer within reach steers; later ones are ignored for this stick.
            for (const Vector2& p : pointers) {
                const Vector2 d = p - c;
                // A press that starts inside keeps steering up to twice the radius away.
                const float reach = st.held ? 2 * r : r;
                // The radius test guards the division below.
                if (d.magnitude() <= reach && r > 0) {
                    // With a 110-pixel radius, an offset of 55 gives 0.5; an offset of 220 gives 2
                    // and is cut to length 1, keeping its direction.
                    v = d / r;
                    if (v.magnitude() > 1) v = v.normalized();
                    held = true;
                    break;
                }
            }
        }
        // Including the old held flag sends one final 0 on release; after that an idle stick
        // leaves its axes to other sources.
        if (held || st.held) {
            Input::SetAxis(st.horizontalAxis, v.x);
            Input::SetAxis(st.verticalAxis, v.y);
        }
        st.value = v;
        st.held = held;
    }
}
