/*
 * Copies a scene's look from an EnvironmentSettings component into the static RenderSettings
 * values. The copy happens only in OnEnable, so later edits to the component's fields wait for the
 * next enable, and the component enabled last wins.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Reflect.h"

GP_REGISTER(EnvironmentSettings)

void RenderSettings::ResetToDefaults() {
    // These values repeat the initialisers in the header; change both together, or a reset will
    // differ from a fresh start.
    skyTopColor = {0.32f, 0.52f, 0.85f, 1};
    skyHorizonColor = {0.78f, 0.86f, 0.95f, 1};
    groundColor = {0.36f, 0.34f, 0.32f, 1};
    ambientIntensity = 0.55f;
    fog = false;
    fogColor = {0.78f, 0.86f, 0.95f, 1};
    fogStartDistance = 50.0f;
    fogEndDistance = 400.0f;
}

void EnvironmentSettings::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("skyTopColor", skyTopColor);
    f("skyHorizonColor", skyHorizonColor);
    f("groundColor", groundColor);
    f("ambientIntensity", ambientIntensity);
    f("fog", fog);
    f("fogColor", fogColor);
    f("fogStartDistance", fogStartDistance);
    f("fogEndDistance", fogEndDistance);
}

void EnvironmentSettings::OnEnable() {
    RenderSettings::skyTopColor = skyTopColor;
    RenderSettings::skyHorizonColor = skyHorizonColor;
    RenderSettings::groundColor = groundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
}
