/*
 * Sells one car at a stand: the offer shows while the player is in the trigger, and Buy charges
 * the price and records the car. A successful purchase also switches the stand's objects over and
 * turns this one off.
 */
#include "store/CarStoreManager.h"

#include "audio/SoundManger.h"
#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"
#include "state/Data.h"

GP_REGISTER(CarStoreManager)

void CarStoreManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("btnBuy", btnBuy);
    f("pricePanel", pricePanel);
    f("priceText", priceText);
    f("triggerHandler", triggerHandler);
    f("standHardle", standHardle);
    f("price", price);
    f("carNum", carNum);
    f("gameUI", gameUI);
    f("soundmanager", soundmanager);
}

void CarStoreManager::VisitMethods(MethodTable<CarStoreManager>& m) { m("Buy", &CarStoreManager::Buy); }

void CarStoreManager::Start() { soundmanager = SoundManger::Instance; }

// The price text is refreshed only when showing, so a changed price appears at the next call with
// true.
void CarStoreManager::ShowOffer(bool on) {
    if (btnBuy) btnBuy->SetActive(on);
    if (pricePanel) pricePanel->SetActive(on);
    if (on && priceText) priceText->text = std::to_string(price);
}

// Each stay callback shows the offer again, so it returns if something else hid it while the
// player remains.
void CarStoreManager::OnTriggerStay(Collider& other) {
    if (other.CompareTag("Player")) ShowOffer(true);
}

void CarStoreManager::OnTriggerExit(Collider& other) {
    if (other.CompareTag("Player")) ShowOffer(false);
}

void CarStoreManager::Buy() {
    // The car is granted inside Purchase's callback, and the stand changes only when Purchase
    // returns true.
    if (Data::Purchase(price, [this](Data::Grant& g) { g.AddPurchasedCar(carNum); })) {
        // The HUD's coin label follows the balance.
        ShowOffer(false);
        if (triggerHandler) triggerHandler->SetActive(true);
        if (standHardle) standHardle->SetActive(false);
        // Deactivating does not end this call, so the click sound below still follows.
        gameObject().SetActive(false);
    }
    // Outside the branch, so a refused purchase clicks too.
    if (soundmanager) soundmanager->BtnClickSound();
}
