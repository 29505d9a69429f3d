#include "weapons/MoverBullet.h"

#include "audio/SoundManger.h"
#include "platform/core/Reflect.h"

GP_REGISTER(MoverBullet)

void MoverBullet::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("soundPending", soundPending);
}

// The sound waits for the first frame, so the gun that spawned the bullet can still silence it.
void MoverBullet::OnEnable() { soundPending = true; }

void MoverBullet::Update() {
    if (!soundPending) return;
    soundPending = false;
    if (SoundManger* sound = SoundManger::Instance.get()) sound->Firesound();
}
