#include "flow/FadeInFadeOut.h"

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

GP_REGISTER(FadeInFadeOut)

namespace {
constexpr float kClearSeconds = 5.0f;      // the white clears slowly, over the new place
constexpr float kWhiteFrames = 30.0f;      // and comes up within half a second at 60 frames a second
constexpr float kWhiteHoldSeconds = 3.0f;  // long enough for the caller to move the hero unseen
}  // namespace

void FadeInFadeOut::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("whiteScreen", whiteScreen);
}

void FadeInFadeOut::VisitMethods(MethodTable<FadeInFadeOut>& m) {
    m("FadeIn", &FadeInFadeOut::FadeIn);
    m("FadeOut", &FadeInFadeOut::FadeOut);
}

void FadeInFadeOut::Start() { FadeOut(); }

void FadeInFadeOut::FadeOut() {
    if (whiteScreen) whiteScreen->CrossFadeAlpha(0, kClearSeconds, false);
}

void FadeInFadeOut::FadeIn() {
    if (whiteScreen) whiteScreen->CrossFadeAlpha(1, kWhiteFrames * Time::deltaTime, false);
    Invoke("FadeOut", kWhiteHoldSeconds, [this] { FadeOut(); });
}
