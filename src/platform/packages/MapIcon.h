#pragma once
// An object's marker on the minimap: a sprite (or a plain square) of `color` and `size` canvas
// units drawn in the map frame where the object stands. The marker shows while this behaviour is
// enabled on an active object and not hidden by Hide(); Show() brings it back. With
// rotateWithObject the marker turns with the object's heading (as far as the UI draws rotation);
// with clampToBorder a marker beyond the map's edge sits on the edge instead of vanishing
// (objectives), otherwise it is left out.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Sprite.h"

class MapIcon : public Behaviour {
    GP_OBJECT(MapIcon, Behaviour)
public:
    Ref<Sprite> sprite;
    Color color = Color::white();
    float size = 16;  // canvas units
    bool rotateWithObject = false;
    bool clampToBorder = false;

    ~MapIcon() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MapIcon>& m);
    void OnEnable() override;
    void OnDisable() override;

    void Hide() { hidden_ = true; }
    void Show() { hidden_ = false; }
    bool isHidden() const { return hidden_; }
    // Whether a minimap draws this marker at all: enabled, on an active object, not hidden.
    bool visible() const { return !hidden_ && isActiveAndEnabled(); }

    // The enabled markers, in the order they were enabled.
    static const std::vector<MapIcon*>& All();

private:
    bool hidden_ = false;
};
