/*
 * Exposes a light's settings to field visitors and enters the light in the RenderSystem on enable,
 * taking it out again on disable.
 */
#include "platform/render/Light.h"

#include "platform/core/Reflect.h"
#include "platform/render/RenderSystem.h"

GP_REGISTER(Light)

void Light::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("lightType", type);  // "type" names the component in scene data
    f("color", color);
    f("intensity", intensity);
    f("range", range);
}

void Light::OnEnable() { RenderSystem::Get().Add(this); }
void Light::OnDisable() { RenderSystem::Get().Remove(this); }
