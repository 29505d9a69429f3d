/*
 * Switches off every object in three lists of clothing variants when UpdateCloth is called,
 * directly or by name.
 */
#include "player/CharaterUpgradeController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(CharaterUpgradeController)

void CharaterUpgradeController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("skins", skins);
    f("shirts", shirts);
    f("pents", pents);
}

void CharaterUpgradeController::VisitMethods(MethodTable<CharaterUpgradeController>& m) {
    m("UpdateCloth", &CharaterUpgradeController::UpdateCloth);
}

void CharaterUpgradeController::UpdateCloth() {
    // Taking the lists by address avoids copying them; null entries are skipped.
    for (const auto* set : {&skins, &shirts, &pents})
        for (const Ref<GameObject>& go : *set)
            if (go) go->SetActive(false);
}
