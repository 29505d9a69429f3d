/*
 * Runs a fade in two halves joined by a timer: FadeIn starts it and schedules FadeOut, which also
 * swaps the listed objects.
 */
#include "flow/ScreenManager.h"

#include "flow/FadeInFadeOut.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(ScreenManager)

void ScreenManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("fadeInOut", fadeInOut);
    f("ObjectOn", ObjectOn);
    f("ObjectOf", ObjectOf);
}

void ScreenManager::VisitMethods(MethodTable<ScreenManager>& m) {
    m("FadeIn", &ScreenManager::FadeIn);
    m("FadeOut", &ScreenManager::FadeOut);
}

void ScreenManager::FadeIn() {
    if (fadeInOut) fadeInOut->FadeIn();
    // Scheduled even without a fadeInOut, so the objects are still swapped.
    Invoke("FadeOut", kFadeOutAfter, [this] { FadeOut(); });
}

void ScreenManager::FadeOut() {
    if (fadeInOut) fadeInOut->FadeOut();
    // ObjectOn is handled first, so an object in both lists ends up off.
    for (auto& go : ObjectOn)
        if (go) go->SetActive(true);
    for (auto& go : ObjectOf)
        if (go) go->SetActive(false);
}
