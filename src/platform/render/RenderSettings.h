#pragma once
// Scene-wide look: the sky gradient behind everything, the ambient light it gives, and distance fog.
// A scene sets them with an EnvironmentSettings object; they stay until set again.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

struct RenderSettings {
    static inline Color skyTopColor{0.32f, 0.52f, 0.85f, 1};
    static inline Color skyHorizonColor{0.78f, 0.86f, 0.95f, 1};
    static inline Color groundColor{0.36f, 0.34f, 0.32f, 1};
    static inline float ambientIntensity = 0.55f;
    static inline bool fog = false;
    static inline Color fogColor{0.78f, 0.86f, 0.95f, 1};
    static inline float fogStartDistance = 50.0f;
    static inline float fogEndDistance = 400.0f;

    static void ResetToDefaults();
};

// Applies its fields to RenderSettings when enabled.
class EnvironmentSettings : public Behaviour {
    GP_OBJECT(EnvironmentSettings, Behaviour)
public:
    Color skyTopColor = RenderSettings::skyTopColor;
    Color skyHorizonColor = RenderSettings::skyHorizonColor;
    Color groundColor = RenderSettings::groundColor;
    float ambientIntensity = RenderSettings::ambientIntensity;
    bool fog = false;
    Color fogColor = RenderSettings::fogColor;
    float fogStartDistance = 50.0f;
    float fogEndDistance = 400.0f;

    void VisitFields(FieldVisitor& f) override;
    void OnEnable() override;
};
