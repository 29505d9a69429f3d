#include "platform/packages/FirstPersonLook.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/Cursor.h"
#include "platform/math/Mathf.h"
#include "platform/packages/FirstPersonBody.h"

// After the body has taken this frame's input, before the gun fires along the new view.
GP_REGISTER_ORDER(FirstPersonLook, -30)

void FirstPersonLook::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("sensitivity", sensitivity);
    f("minPitch", minPitch);
    f("maxPitch", maxPitch);
    f("head", head);
    f("captureCursor", captureCursor);
}

namespace {
// Euler angles come back in 0..360; the pitch is kept as -180..180.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }
}  // namespace

void FirstPersonLook::Start() {
    body_ = GetComponent<FirstPersonBody>();
    if (!body_)
        Debug::LogError("FirstPersonLook on '", gameObject().name, "': no FirstPersonBody on the object");
    yaw_ = transform().eulerAngles().y;
    if (head) pitch_ = std::clamp(Signed(head->localEulerAngles().x), minPitch, maxPitch);
}

void FirstPersonLook::Update() {
    if (!body_) return;
    const bool playing = !body_->held() && !body_->restarting;
    if (captureCursor) {
        Cursor::lockState = playing ? CursorLockMode::Locked : CursorLockMode::None;
        Cursor::visible = !playing;
    }
    if (body_->restarting) {
        // A new life faces the way the spawn does.
        yaw_ = transform().eulerAngles().y;
        return;
    }
    const FirstPersonInput& in = body_->input();
    yaw_ = Mathf::Repeat(yaw_ + in.lookX * sensitivity, 360);
    pitch_ = std::clamp(pitch_ - in.lookY * sensitivity, minPitch, maxPitch);
    transform().SetRotation(Quaternion::Euler(0, yaw_, 0));
    if (head) head->SetLocalRotation(Quaternion::Euler(pitch_, 0, 0));
}

void FirstPersonLook::OnDisable() {
    if (captureCursor) {
        Cursor::lockState = CursorLockMode::None;
        Cursor::visible = true;
    }
}
