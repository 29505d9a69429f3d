#pragma once
// Directional and point lights. In scene data the kind is "lightType" ("type" names the component).
// The renderer takes the four brightest directional lights and the
// eight point lights nearest the camera each frame (what a phone's fragment budget allows).
#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"

enum class LightType { Directional, Point };
GP_ENUM(LightType, Directional, Point)

class Light : public Behaviour {
    GP_OBJECT(Light, Behaviour)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights: no light beyond this distance

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
};
