/*
 * Keeps the list of canvases, paints them, and turns mouse and touch input into presses, drags and
 * clicks. Drawing and hit testing share one traversal, Walk, over SortedCanvases, so what is drawn
 * last is what a pointer meets first. BeginFrame feeds the pointers' events in; PointerDown picks
 * a target through RaycastAll and HandlerFor and stores it in that pointer's PointerState, where
 * the moves and the release find it. The calls for one id must therefore come in the order down,
 * moves, up.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Pointer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenBatch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchControlsView.h"

UISystem& UISystem::Get() {
    static UISystem system;
    return system;
}

UISystem::UISystem() {
    RenderSystem::Get().AddOverlayPass(0, [this](ScreenBatch& b) { Draw(b); });
    TouchControlsView::Install();
}

// The engine is joined here and not in the constructor, so a singleton built before the engine
// still hooks up with the next canvas added. Adding a canvas twice lists it once.
void UISystem::Add(Canvas* c) {
    if (Engine::Exists()) Engine::Get().AddSystem(this);
    RenderSystem::Get().JoinEngine();
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::Remove(Canvas* c) { std::erase(canvases_, c); }

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        // A canvas inside another canvas is drawn as part of it.
        if (c->isActiveAndEnabled() &&
            !(c->transform().parent() &&
              c->transform().parent()->gameObject().GetComponentInParent<Canvas>()))
            out.push_back(c);
    // Canvases of equal order stay as they were added: orders 5, 0, 0 become the two zeros in
    // their old sequence, then 5, drawn last and so on top.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
// Walks a canvas in drawing order, with the clip of the masks above each object.
void Walk(GameObject& go, std::vector<Rect>& clips,
          const std::function<void(GameObject&, const Rect*)>& visit) {
    if (!go.activeInHierarchy()) return;
    // The object is visited before its own mask is pushed, so a mask clips its descendants but not
    // its own graphics.
    visit(go, clips.empty() ? nullptr : &clips.back());
    auto* mask = go.GetComponent<RectMask2D>();
    auto* rt = go.GetComponent<RectTransform>();
    const bool masking = mask && mask->enabled() && rt;
    if (masking) {
        Rect r = rt->screenRect();
        if (!clips.empty()) {
            const Rect& o = clips.back();
            const float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
            // The overlap of nested masks: 0 to 100 outside and 60 to 160 inside give x 60, width
            // 40. With 120 to 160 inside the width would be -20, which the max turns into 0.
            r = {x0, y0, std::max(0.0f, std::min(o.xMax(), r.xMax()) - x0),
                 std::max(0.0f, std::min(o.yMax(), r.yMax()) - y0)};
        }
        clips.push_back(r);
    }
    for (Transform* c : go.transform().children()) Walk(c->gameObject(), clips, visit);
    if (masking) clips.pop_back();
}

// Climbs to the nearest enabled handler; on one object a click target wins over a slider, and a
// slider over a scroll view. The object holding a canvas is still checked but nothing above it, so
// a nested canvas passes no events to its outer one.
Behaviour* HandlerFor(Graphic& g) {
    for (Transform* t = &g.transform(); t; t = t->parent()) {
        GameObject& go = t->gameObject();
        if (auto* c = go.GetComponent<ClickTarget>(); c && c->isActiveAndEnabled()) return c;
        if (auto* s = go.GetComponent<Slider>(); s && s->isActiveAndEnabled()) return s;
        if (auto* s = go.GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
        if (go.GetComponent<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

void UISystem::Draw(ScreenBatch& batch) const {
    for (Canvas* canvas : SortedCanvases()) {
        const float scale = canvas->scaleFactor();
        std::vector<Rect> clips;
        const Rect* current = nullptr;
        Walk(canvas->gameObject(), clips, [&](GameObject& go, const Rect* clip) {
            if (clip != current || (clip && current && !(*clip == *current))) {
                if (current) batch.PopClip();
                if (clip)
                    batch.PushClip(clip->width > 0 && clip->height > 0 ? *clip : Rect{0, 0, 0.001f, 0.001f});
                current = clip;
            }
            auto* rt = go.GetComponent<RectTransform>();
            if (!rt) return;
            const float alpha = CanvasGroup::AlphaOf(go);
            if (alpha <= 0) return;
            const Rect px = rt->screenRect();
            for (Graphic* g : go.GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                // A button tints its graphic while it is not interactable.
                auto* button = go.GetComponent<Button>();
                if (button && button->targetGraphic.get() == g && !button->interactable()) {
                    // The tint is swapped in for this one draw and taken out again; left in, it
                    // would multiply up frame after frame (1, 0.5, 0.25 for a tint of 0.5).
                    const Color keep = g->color;
                    g->color = g->color * button->tint();
                    g->Draw(batch, px, alpha, scale);
                    g->color = keep;
                } else {
                    g->Draw(batch, px, alpha, scale);
                }
            }
        });
        // Closes the last clip so that it does not carry over into the next canvas.
        if (current) batch.PopClip();
    }
}

std::vector<Graphic*> UISystem::RaycastAll(const Vector2& p) const {
    std::vector<Graphic*> hits;
    for (Canvas* canvas : SortedCanvases()) {
        std::vector<Rect> clips;
        Walk(canvas->gameObject(), clips, [&](GameObject& go, const Rect* clip) {
            if (clip && !clip->Contains(p)) return;
            auto* rt = go.GetComponent<RectTransform>();
            // Returning skips this object alone: Walk still goes on to its children, which may
            // reach outside their parent's rectangle.
            if (!rt || !rt->screenRect().Contains(p) || !CanvasGroup::BlocksRaycastsAt(go)) return;
            for (Graphic* g : go.GetComponents<Graphic>())
                if (g->enabled() && g->raycastTarget) hits.push_back(g);
        });
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// The front-most hit decides: if it has no handler the answer is null, even with a button behind
// it.
Behaviour* UISystem::HandlerAt(const Vector2& screen) const {
    const auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : HandlerFor(*hits.front());
}

UISystem::PointerState& UISystem::Pointer(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    // The state outlives the release and is reused for the same id. Appending may move the others,
    // so a reference must not be held across a call with a new id.
    pointers_.push_back({id, {}, {}});
    return pointers_.back();
}

void UISystem::PointerDown(const Vector2& screen, int id) {
    PointerState& ps = Pointer(id);
    // Cleared before the hit test, so a press on empty space leaves no earlier target to drag or
    // click.
    ps.pressed.Reset();
    ps.last = screen;
    const auto hits = RaycastAll(screen);
    if (hits.empty()) return;
    Behaviour* h = HandlerFor(*hits.front());
    if (!h) return;
    ps.pressed.Reset(h);
    if (auto* s = dynamic_cast<Slider*>(h); s && s->interactable()) s->SetValueFromPointer(screen);
}

void UISystem::PointerMove(const Vector2& screen, int id) {
    PointerState& ps = Pointer(id);
    Behaviour* h = ps.pressed.get();
    if (auto* s = dynamic_cast<Slider*>(h); s && s->interactable()) s->SetValueFromPointer(screen);
    // The scroll view gets the step since the last event: from (100, 200) to (100, 230) it is (0,
    // 30).
    if (auto* sr = dynamic_cast<ScrollRect*>(h)) sr->OnDrag(screen - ps.last);
    ps.last = screen;
}

void UISystem::PointerUp(const Vector2& screen, int id) {
    PointerState& ps = Pointer(id);
    Behaviour* pressed = ps.pressed.get();
    ps.pressed.Reset();
    auto* target = dynamic_cast<ClickTarget*>(pressed);
    if (!target) return;
    const auto hits = RaycastAll(screen);
    // Handlers are compared, not graphics, so a release over another part of the same button still
    // clicks.
    if (hits.empty() || HandlerFor(*hits.front()) != target) return;
    if (!target->isActiveAndEnabled() || !target->interactable()) return;
    Engine::SafeCall(target, "Click", [&] { target->Click(); });
}

void UISystem::BeginFrame() {
    const Vector3 m = Input::mousePosition();
    const Vector2 mouse{m.x, m.y};
    if (Input::GetKeyDown(KeyCode::Mouse0))
        PointerDown(mouse, 0);
    else if (Input::GetKey(KeyCode::Mouse0))
        PointerMove(mouse, 0);
    // Not part of the chain above: a press and release sampled in one frame must run both, or the
    // click would be lost.
    if (Input::GetKeyUp(KeyCode::Mouse0)) PointerUp(mouse, 0);
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        const int id = 1 + t.fingerId;
        if (t.phase == TouchPhase::Began)
            PointerDown(t.position, id);
        else if (t.phase == TouchPhase::Moved)
            PointerMove(t.position, id);
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            PointerUp(t.position, id);
    }
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    // The wheel looks past the front-most hit: a graphic whose handler is a button is passed over,
    // and the first one further back that leads to a scroll view takes the turn.
    if (wheel != 0)
        for (Graphic* g : RaycastAll(mouse))
            if (auto* sr = dynamic_cast<ScrollRect*>(HandlerFor(*g))) {
                sr->OnScroll(wheel);
                break;
            }
}
