/*
 * Button handlers that switch between two menu panels or load the gameplay scene. The panels and
 * handlers are registered under string names, so a rename here must be matched wherever scene data
 * uses them.
 */
#include "ads/AdsTest_KTN.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"

GP_REGISTER(AdsTest_KTN)

void AdsTest_KTN::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("MainMenuPannel", MainMenuPannel);
    f("selectionPannel", selectionPannel);
}

void AdsTest_KTN::VisitMethods(MethodTable<AdsTest_KTN>& m) {
    m("BtnMainMenu", &AdsTest_KTN::BtnMainMenu);
    m("BtnSelection", &AdsTest_KTN::BtnSelection);
    m("BtnGamePlay", &AdsTest_KTN::BtnGamePlay);
}

// Either panel may be unset; the other still switches.
void AdsTest_KTN::BtnMainMenu() {
    if (MainMenuPannel) MainMenuPannel->SetActive(true);
    if (selectionPannel) selectionPannel->SetActive(false);
}

void AdsTest_KTN::BtnSelection() {
    if (MainMenuPannel) MainMenuPannel->SetActive(false);
    if (selectionPannel) selectionPannel->SetActive(true);
}

void AdsTest_KTN::BtnGamePlay() { SceneManager::LoadScene("GamePlay"); }
