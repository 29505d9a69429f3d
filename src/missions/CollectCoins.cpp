#include "missions/CollectCoins.h"

#include "missions/GameUI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "state/Data.h"

GP_REGISTER(CollectCoins)

void CollectCoins::VisitFields(FieldVisitor& f) {
    f("coinVfx", coinVfx);
    f("coisSound", coisSound);
    f("ui", ui);
}

void CollectCoins::Start() { ui = GameUI::Instance; }

void CollectCoins::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Vehicle")) Destroy(&gameObject());
}

void CollectCoins::OnDestroy() {
    if (!gameObject().destroyPending()) return;  // gone with its scene, not taken
    if (coisSound) coisSound->SetEnabled(true);
    if (ui) Data::AddCoins(kCoinValue);
    // The effect is set free where it stands: a copy of it, as the effect itself goes with the
    // coin's subtree, which is already on its way out.
    if (GameObject* vfx = coinVfx.get()) {
        const Transform& at = vfx->transform();
        if (GameObject* freed = Instantiate(*vfx, at.position(), at.rotation())) {
            freed->transform().SetLocalScale(at.lossyScale());
            freed->SetActive(true);
            if (DestroyVfx* end = freed->GetComponent<DestroyVfx>())
                end->SetEnabled(true);
            else
                Destroy(freed, kVfxLifetime);
        }
    }
}
