/*
 * Works the controls below this object from keys, named buttons and axes, and frames the focused
 * or hovered one. Each frame Update notes what the mouse does, then turns input into calls of
 * Navigate, Submit and Cancel. These act on focused_, chosen among the controls that Reachable
 * accepts. keyboardMode_ records whether keys or the pointer were used last. Drawing happens apart
 * from this, in an overlay pass that lives from OnEnable to OnDisable.
 */
#include "platform/ui/UINavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/Pointer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenBatch.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UISystem.h"

GP_REGISTER(UINavigation)

namespace {
// Drawn after the canvases (0) and under the touch controls (50).
constexpr int kOverlayOrder = 10;
// A stick counts as pushed from half way.
constexpr float kStickThreshold = 0.5f;
// A move prefers what lies straight that way: sideways distance weighs this much more.
constexpr float kSidewaysWeight = 2.0f;

Rect ScreenRectOf(const Behaviour& control) {
    const auto* rt = control.gameObject().GetComponent<RectTransform>();
    // A control without a RectTransform gets an empty rectangle, which Reachable turns down.
    return rt ? rt->screenRect() : Rect{};
}

bool Interactable(Behaviour& control) {
    // Click targets and sliders share no interactable() in Behaviour, so the type is tested; other
    // kinds count as not interactable.
    if (auto* c = dynamic_cast<ClickTarget*>(&control)) return c->interactable();
    if (auto* s = dynamic_cast<Slider*>(&control)) return s->interactable();
    return false;
}

// Reading order: higher on screen first (screen y grows upwards), then left to right; rows within a
// few pixels count as one.
bool ReadsBefore(Behaviour* a, Behaviour* b) {
    const Vector2 pa = ScreenRectOf(*a).center(), pb = ScreenRectOf(*b).center();
    if (std::abs(pa.y - pb.y) > 4) return pa.y > pb.y;
    return pa.x < pb.x;
}

// The direction held this frame, as a Move; -1 for none.
int HeldDirection() {
    using M = UINavigation::Move;
    // Keys and buttons come before the axes, and the first match wins: with Up and Left both held,
    // the move is Up.
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetButton("UIUp")) return static_cast<int>(M::Up);
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetButton("UIDown")) return static_cast<int>(M::Down);
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetButton("UILeft")) return static_cast<int>(M::Left);
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetButton("UIRight")) return static_cast<int>(M::Right);
    const float v = Input::GetAxisRaw("Vertical"), h = Input::GetAxisRaw("Horizontal");
    if (std::max(std::abs(v), std::abs(h)) < kStickThreshold) return -1;
    // A stick pushed equally far both ways counts as vertical.
    if (std::abs(v) >= std::abs(h)) return static_cast<int>(v > 0 ? M::Up : M::Down);
    return static_cast<int>(h > 0 ? M::Right : M::Left);
}
}  // namespace

void UINavigation::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("firstSelected", firstSelected);
    f("cancelButtons", cancelButtons);
    f("highlightColor", highlightColor);
    f("highlightWidth", highlightWidth);
    f("hoverColor", hoverColor);
    f("hoverWidth", hoverWidth);
}

void UINavigation::OnEnable() {
    // Starting from the present position keeps the first Update from taking an old difference for
    // a mouse movement.
    lastMouse_ = Input::mousePosition();
    // A negative token means no pass is registered, so enabling twice adds only one. The pass
    // holds this object's pointer, which is why OnDisable must remove it.
    if (overlayToken_ < 0)
        overlayToken_ =
            RenderSystem::Get().AddOverlayPass(kOverlayOrder, [this](ScreenBatch& b) { Draw(b); });
}

void UINavigation::OnDisable() {
    if (overlayToken_ >= 0) RenderSystem::Get().RemoveOverlayPass(overlayToken_);
    overlayToken_ = -1;
    keyboardMode_ = false;
}

bool UINavigation::Reachable(Behaviour& control) const {
    if (!control.isActiveAndEnabled() || !Interactable(control)) return false;
    const Rect r = ScreenRectOf(control);
    if (r.width <= 0 || r.height <= 0) return false;
    // The control must itself be what a pointer would hit at its centre. One covered there by
    // another handler, such as a dialog's button, is left out.
    return UISystem::Get().HandlerAt(r.center()) == &control;
}

std::vector<Behaviour*> UINavigation::Candidates() const {
    std::vector<Behaviour*> out;
    for (ClickTarget* c : gameObject().GetComponentsInChildren<ClickTarget>(false))
        if (Reachable(*c)) out.push_back(c);
    for (Slider* s : gameObject().GetComponentsInChildren<Slider>(false))
        if (Reachable(*s)) out.push_back(s);
    // Tab order and the fallback for the first focus both come from this sorting, not from the
    // object tree.
    std::stable_sort(out.begin(), out.end(), ReadsBefore);
    return out;
}

Behaviour* UINavigation::FirstCandidate() const {
    if (firstSelected && Reachable(*firstSelected)) return firstSelected.get();
    const auto all = Candidates();
    return all.empty() ? nullptr : all.front();
}

void UINavigation::Focus(Behaviour* control) { focused_.Reset(control); }

void UINavigation::Navigate(Move move) {
    keyboardMode_ = true;
    // Without a usable focus the first press only puts it somewhere; moving on as well would skip
    // the first control.
    if (!focused_ || !Reachable(*focused_)) {
        Focus(FirstCandidate());
        return;
    }
    Behaviour* current = focused_.get();
    if (auto* slider = dynamic_cast<Slider*>(current);
        slider && (move == Move::Left || move == Move::Right)) {
        // Sideways moves change a slider by a tenth of its range, 0.1 for 0 to 1, so only Up, Down
        // and Tab leave it.
        const float step = (slider->maxValue - slider->minValue) / 10;
        slider->SetValue(slider->value + (move == Move::Right ? step : -step));
        return;
    }
    const auto all = Candidates();
    if (move == Move::Next || move == Move::Previous) {
        const auto at = std::find(all.begin(), all.end(), current);
        if (at == all.end() || all.empty()) return;
        const long n = static_cast<long>(all.size()), i = at - all.begin();
        // Wraps at both ends. Adding n - 1 steps back without going negative: from 0 of 4,
        // Previous gives 3.
        Focus(all[static_cast<size_t>((i + (move == Move::Next ? 1 : n - 1)) % n)]);
        return;
    }
    const Vector2 dir = move == Move::Up     ? Vector2{0, 1}
                        : move == Move::Down ? Vector2{0, -1}
                        : move == Move::Left ? Vector2{-1, 0}
                                             : Vector2{1, 0};
    const Vector2 from = ScreenRectOf(*current).center();
    Behaviour* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Behaviour* c : all) {
        if (c == current) continue;
        const Vector2 d = ScreenRectOf(*c).center() - from;
        // Splits the offset into the part along the move and, below, the part across it. Controls
        // behind, or no more than a pixel ahead, are passed over.
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        const float sideways = std::abs(d.x * dir.y - d.y * dir.x);
        // The lowest score wins: 100 ahead and 30 aside makes 160, which loses to 150 straight
        // ahead. On a tie the one earlier in reading order stays.
        const float score = along + kSidewaysWeight * sideways;
        if (score < bestScore) bestScore = score, best = c;
    }
    // With nothing in that direction the focus stays where it is.
    if (best) Focus(best);
}

void UINavigation::Submit() {
    keyboardMode_ = true;
    // As in Navigate, the first press only shows the focus, so nothing is clicked that was not
    // focused before.
    if (!focused_ || !Reachable(*focused_)) {
        Focus(FirstCandidate());
        return;
    }
    // A focused slider has no click, so submitting does nothing to it.
    if (auto* c = dynamic_cast<ClickTarget*>(focused_.get()))
        Engine::SafeCall(c, "Click", [c] { c->Click(); });
}

void UINavigation::Cancel() {
    keyboardMode_ = true;
    // The list order is the priority: only the first reachable button is clicked, so one press
    // closes one layer.
    for (const Ref<ClickTarget>& c : cancelButtons)
        if (c && Reachable(*c)) {
            ClickTarget* target = c.get();
            Engine::SafeCall(target, "Click", [target] { target->Click(); });
            return;
        }
}

void UINavigation::Update() {
    // The mouse takes over: the frame goes until the next navigation input.
    const Vector3 mouse = Input::mousePosition();
    // This comes before the keys are read, so a key pressed in the same frame as a mouse movement
    // turns keyboard mode on again.
    if (!(mouse == lastMouse_) || Input::GetKeyDown(KeyCode::Mouse0) || Input::touchCount() > 0)
        keyboardMode_ = false;
    lastMouse_ = mouse;
    Behaviour* under = UISystem::Get().HandlerAt({mouse.x, mouse.y});
    // A control under the pointer that lies outside this object's tree gets no hover frame here.
    const bool ours = under && under->transform().IsChildOf(transform()) && Interactable(*under);
    hovered_.Reset(ours ? under : nullptr);

    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetKeyDown(KeyCode::Tab)) Navigate(shift ? Move::Previous : Move::Next);

    const int held = HeldDirection();
    if (held < 0) {
        heldDirection_ = -1;
    } else if (held != heldDirection_) {
        heldDirection_ = held;
        nextRepeat_ = Time::unscaledTime + kRepeatDelay;
        Navigate(static_cast<Move>(held));
    } else if (Time::unscaledTime >= nextRepeat_) {
        nextRepeat_ = Time::unscaledTime + kRepeatEvery;
        Navigate(static_cast<Move>(held));
    }

    // Submit is tested first, so pressing both in one frame does not cancel.
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) ||
        Input::GetButtonDown("UISubmit"))
        Submit();
    else if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Backspace) ||
             Input::GetButtonDown("UICancel"))
        Cancel();

    // A page changed under the keys: the focus goes to the new page's first control.
    if (keyboardMode_ && (!focused_ || !Reachable(*focused_))) Focus(FirstCandidate());
}

namespace {
void Frame(ScreenBatch& batch, const Rect& r, float w, const Color& color) {
    const Rect uv{0, 0, 1, 1};
    // The four strips lie outside the rectangle. The lower and upper ones take in the corners and
    // the side ones do not, so nothing overlaps and a translucent colour stays even.
    batch.AddQuad({r.x - w, r.y - w, r.width + 2 * w, w}, uv, color);
    batch.AddQuad({r.x - w, r.yMax(), r.width + 2 * w, w}, uv, color);
    batch.AddQuad({r.x - w, r.y, w, r.height}, uv, color);
    batch.AddQuad({r.xMax(), r.y, w, r.height}, uv, color);
}
}  // namespace

void UINavigation::Draw(ScreenBatch& batch) const {
    // One frame at most is drawn, and the focus comes before the hover.
    if (highlighted() && focused_->isActiveAndEnabled())
        Frame(batch, ScreenRectOf(*focused_), highlightWidth, highlightColor);
    else if (Behaviour* h = hovered(); h && h->isActiveAndEnabled())
        Frame(batch, ScreenRectOf(*h), hoverWidth, hoverColor);
}
