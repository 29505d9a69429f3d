#include "state/HudPort.h"

namespace {
// The owner's liveness guards the pointer: a HUD destroyed without OnDestroy (a torn-down engine)
// reads as absent.
Ref<Behaviour> owner;
HudPort* current = nullptr;
}  // namespace

HudPort* HudPort::Current() { return owner ? current : nullptr; }

void HudPort::Register(Behaviour& hud, HudPort& port) {
    owner = &hud;
    current = &port;
}

void HudPort::Clear(HudPort& port) {
    if (current != &port) return;
    owner.Reset();
    current = nullptr;
}
