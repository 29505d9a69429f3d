#pragma once
// The touch-input package's on-screen controls, laid out in scene data: numbered touch zones
// (buttons) and touch sticks. A zone reports presses only while reportPresses is set and is drawn
// only while hideGraphics is clear; ShowZone sets both ways at once (drawn and reporting), HideZone
// the reverse. A pressed zone holds its named button (Input::GetButton), from the next frame, as
// any other input source. A stick, while enabled, turns a press inside its circle into its two
// axes (-1..1), back to 0 on release.
//
// Geometry is in reference units of a 1280 x 720 screen, relative to an anchor (fractions of the
// screen, so a zone anchored at (1, 0) stays in the bottom-right corner), scaled like the canvases.
// Presses come from the mouse's left button and from every touch.
//   {"type": "TouchController", "zones": [{"name": "Fire", "button": "Fire1", "anchor": [1, 0],
//     "rect": [-220, 40, 160, 160], "label": "FIRE"}],
//    "sticks": [{"name": "Move", "anchor": [0, 0], "center": [200, 200], "radius": 110,
//     "horizontalAxis": "Horizontal", "verticalAxis": "Vertical"}]}
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

struct TouchZone {
    std::string name;
    std::string button;  // the named button a press holds
    std::string label;
    Vector2 anchor{0, 0};
    Rect rect{0, 0, 100, 100};
    Color color{1, 1, 1, 0.35f};
    bool hideGraphics = false;
    bool reportPresses = true;
    // Run time.
    bool pressed = false;
    void VisitFields(FieldVisitor& f);
};

struct TouchStick {
    std::string name;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Vector2 anchor{0, 0};
    Vector2 center{200, 200};
    float radius = 110;
    bool enabled = true;
    bool hideGraphics = false;
    // Run time.
    Vector2 value{0, 0};
    bool held = false;
    void VisitFields(FieldVisitor& f);
};

class TouchController : public Behaviour {
    GP_OBJECT(TouchController, Behaviour)
public:
    std::vector<TouchZone> zones;
    std::vector<TouchStick> sticks;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled controller of the loaded scenes (the first one), or null.
    static TouchController* active();
    static std::vector<TouchController*> all();

    // Out-of-range indexes log one error line and do nothing.
    void ShowZone(int index);
    void HideZone(int index);
    TouchZone* GetZone(int index);
    TouchStick* GetStick(int index);
    bool ZonePressed(int index);
    void EnableStick(int index, bool on);

    // Screen pixels of a zone or stick (origin bottom-left).
    Rect ZoneScreenRect(const TouchZone& z) const;
    Vector2 StickScreenCenter(const TouchStick& s) const;
    float StickScreenRadius(const TouchStick& s) const;
    static float ScreenScale();

    // Presses this frame (screen pixels): sets pressed states and feeds buttons and axes.
    void Process(const std::vector<Vector2>& pointersDown);
};
