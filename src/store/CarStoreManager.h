#pragma once
// A car buy point: a trigger volume by a car on its stand. While the hero stands in it the buy
// button and the price show; Buy takes the price through Data::Purchase (the car's number lands in
// "PurchasedCar" in the same commit as the coins), then opens the car's door trigger, takes the
// stand away and switches the buy point off. The showroom (CarActivationController) reads the same
// list on its next start, so a bought car stays bought.
#include "platform/core/Engine.h"

class GameUI;
class SoundManger;
class Text;

class CarStoreManager : public Behaviour {
    GP_OBJECT(CarStoreManager, Behaviour)
public:
    // Scene data.
    Ref<GameObject> btnBuy, pricePanel;
    Ref<Text> priceText;
    Ref<GameObject> triggerHandler;  // the car's enter trigger
    Ref<GameObject> standHardle;     // the display stand
    int price = 0;
    int carNum = 0;
    Ref<GameUI> gameUI;

    // Run time.
    Ref<SoundManger> soundmanager;

    void Buy();

    void Start() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<CarStoreManager>& m);

private:
    void ShowOffer(bool on);
};
