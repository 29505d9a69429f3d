#include "weapons/MoverBullet.h"

#include "audio/SoundManger.h"
#include "platform/core/Reflect.h"

GP_REGISTER(MoverBullet)

void MoverBullet::OnEnable() {
    if (SoundManger* sound = SoundManger::Instance.get()) sound->Firesound();
}
