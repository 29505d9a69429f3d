/*
 * Schedules the removal of its own object whenever it is enabled.
 */
#include "ads/DestroyAdsLoadPannel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(DestroyAdsLoadPannel)

void DestroyAdsLoadPannel::OnEnable() {
    Invoke("DestroyPanel", kDelay, [this] { Object::Destroy(&gameObject()); });
}
