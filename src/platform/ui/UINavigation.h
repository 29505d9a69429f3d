#pragma once
// Keyboard and game-controller navigation of a canvas, for menus a player works without a mouse.
// Put it on the canvas object. It moves a focus among the canvas's buttons, toggles and sliders
// that a pointer could click right now (active, interactable, and front-most at their centre, so
// anything under a modal panel or scrolled out of view is skipped), and draws a frame around it.
//
//   arrows, W A S D, the d-pad, the left stick   move the focus to the nearest one that way
//   Tab / Shift+Tab                               the next / previous in reading order (wrapping)
//   Return, Space, controller "a"                 click the focused one
//   left / right on a slider                      change its value by a tenth of its range
//   Escape, Backspace, controller "b"             click the first of `cancelButtons` a pointer
//                                                 could click now (the open page's back button)
//
// The controller's d-pad and buttons come as the named buttons "UIUp", "UIDown", "UILeft",
// "UIRight", "UISubmit" and "UICancel" of the input map; the stick as the axes "Horizontal" and
// "Vertical". A held direction repeats after kRepeatDelay, then every kRepeatEvery (real time, so a
// paused game's menu moves too). The frame shows from the first navigation input until the mouse
// moves or clicks; the focus is kept meanwhile, and lost when its target goes away (the next
// navigation input, or a page change made with the keys, focuses `firstSelected` or the first one
// in reading order). While the mouse is in charge, the control under it gets a thinner frame.
#include <vector>

#include "platform/core/Engine.h"
#include "platform/math/Math.h"

class ClickTarget;
class ScreenBatch;

class UINavigation : public Behaviour {
    GP_OBJECT(UINavigation, Behaviour)
public:
    static constexpr float kRepeatDelay = 0.45f;
    static constexpr float kRepeatEvery = 0.15f;

    Ref<Behaviour> firstSelected;                 // a Button, Toggle or Slider; optional
    std::vector<Ref<ClickTarget>> cancelButtons;  // tried in order
    Color highlightColor{1.0f, 0.82f, 0.25f, 1.0f};
    float highlightWidth = 4;  // pixels
    Color hoverColor{1.0f, 1.0f, 1.0f, 0.7f};
    float hoverWidth = 2;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The focused control (null for none) and whether its frame shows.
    Behaviour* focused() const { return focused_.get(); }
    bool highlighted() const { return keyboardMode_ && focused_; }
    // The control under the mouse a click would reach (null for none, and while the keys lead).
    Behaviour* hovered() const { return keyboardMode_ ? nullptr : hovered_.get(); }
    void Focus(Behaviour* control);
    // What the keys do, callable directly.
    enum class Move { Up, Down, Left, Right, Next, Previous };
    void Navigate(Move move);
    void Submit();
    void Cancel();
    // The controls a pointer could click now, in reading order (top to bottom, then left to right).
    std::vector<Behaviour*> Candidates() const;

    void VisitFields(FieldVisitor& f) override;

private:
    void Draw(ScreenBatch& batch) const;
    bool Reachable(Behaviour& control) const;
    Behaviour* FirstCandidate() const;
    Ref<Behaviour> focused_;
    Ref<Behaviour> hovered_;
    bool keyboardMode_ = false;
    int overlayToken_ = -1;
    int heldDirection_ = -1;  // a Move, -1 for none
    float nextRepeat_ = 0;
    Vector3 lastMouse_;
};
