#include "state/CameraShakePort.h"

namespace {
// The owner's liveness guards the pointer: a camera destroyed without OnDestroy reads as absent.
Ref<Behaviour> owner;
CameraShakePort* current = nullptr;
}  // namespace

CameraShakePort* CameraShakePort::Current() { return owner ? current : nullptr; }

void CameraShakePort::Register(Behaviour& camera, CameraShakePort& port) {
    owner = &camera;
    current = &port;
}

void CameraShakePort::Clear(CameraShakePort& port) {
    if (current != &port) return;
    owner.Reset();
    current = nullptr;
}

void CameraShakePort::ShakeCurrent(const Vector3& force) {
    if (CameraShakePort* port = Current()) port->Shake(force);
}
