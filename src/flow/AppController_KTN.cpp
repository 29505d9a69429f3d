/*
 * Scales lengths between the reference layout and the current screen, each axis on its own, and
 * switches lists of objects or their colliders. The screen size is read on every call, so a resize
 * takes effect at once.
 */
#include "flow/AppController_KTN.h"

#include "platform/core/GameObject.h"
#include "platform/device/Screen.h"
#include "platform/physics/Collider.h"

namespace {
float ScreenWidth() { return static_cast<float>(Screen::width()); }
float ScreenHeight() { return static_cast<float>(Screen::height()); }
}  // namespace

float AppController_KTN::getMWidth(float pWidth) {
    // On a 1920 wide screen 640 becomes 50, then 0.5, then 960.
    return pWidth * 100.0f / kReferenceWidth / 100.0f * ScreenWidth();
}

float AppController_KTN::getMHeight(float pHeight) {
    return pHeight * 100.0f / kReferenceHeight / 100.0f * ScreenHeight();
}

float AppController_KTN::getRWidth(float pWidth) {
    return pWidth * 100.0f / ScreenWidth() / 100.0f * kReferenceWidth;
}

float AppController_KTN::getRHeight(float pHeight) {
    return pHeight * 100.0f / ScreenHeight() / 100.0f * kReferenceHeight;
}

// The flag is the new state, so true switches the objects on; empty entries are skipped.
void AppController_KTN::ButtonsOff(const std::vector<Ref<GameObject>>& offButton, bool trueOrFalse) {
    for (const auto& go : offButton)
        if (go) go->SetActive(trueOrFalse);
}

void AppController_KTN::CollidersOff(const std::vector<Ref<GameObject>>& offCollider, bool trueOrFalse) {
    for (const auto& go : offCollider)
        if (go)
            if (auto* collider = go->GetComponent<Collider>()) collider->SetEnabled(trueOrFalse);
}
