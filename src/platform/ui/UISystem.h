#pragma once
// Canvases: drawing (overlay pass 0 of the renderer) and pointer events. Each frame (phase 1,
// after the input state is sampled) the mouse's left button and every touch become pointer
// events: a press hits the front-most raycast target under it (later in hierarchy and higher
// sortingOrder first; canvas groups with blocksRaycasts off and masked-out parts let it through),
// and the event goes to the nearest button, toggle, slider or scroll view at or above that graphic.
// A press and a release over the same clickable, while it is interactable, is a click; a
// non-interactable button still catches the press, so nothing under it fires.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

class Canvas;
class Graphic;
class ScreenBatch;

class UISystem : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Input; }
    static UISystem& Get();
    void Add(Canvas* c);
    void Remove(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // Raycast targets under a screen point, front-most first.
    std::vector<Graphic*> RaycastAll(const Vector2& screen) const;
    bool IsPointerOverUI(const Vector2& screen) const { return !RaycastAll(screen).empty(); }
    // The button, toggle, slider or scroll view a press at that point would go to; null for none.
    Behaviour* HandlerAt(const Vector2& screen) const;

    // Pointer events by pointer id (0 the mouse, touches 1 + finger index).
    void PointerDown(const Vector2& screen, int pointer = 0);
    void PointerMove(const Vector2& screen, int pointer = 0);
    void PointerUp(const Vector2& screen, int pointer = 0);

    void BeginFrame() override;
    void Draw(ScreenBatch& batch) const;

private:
    UISystem();
    struct PointerState {
        int id = 0;
        Ref<Behaviour> pressed;  // the clickable, slider or scroll view under the press
        Vector2 last;
    };
    PointerState& Pointer(int id);
    std::vector<Canvas*> SortedCanvases() const;
    std::vector<Canvas*> canvases_;
    std::vector<PointerState> pointers_;
};
