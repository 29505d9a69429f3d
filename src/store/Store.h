#pragma once
// The gun store: a showcase seen through its own camera at the city's gun-shop point. Items 0 to 4
// are the hero's guns, 5 to 7 ammunition packs of 100, 500 and 1000 rounds; names, prices, pictures
// and rest places are scene data. The shown item turns on the spot and glides to targetPos.
//
// Opening (the HUD's shop button, GunsResetPostion) swaps the gameplay camera for the showcase's;
// Close swaps back and gives the gameplay controls back. The store never pauses the game.
//
// Buy goes through Data::Purchase: the coins and what they buy (the gun in the owned list and as
// "Guns", the new ammunition as "Ammo") land in one commit, so a crash keeps both or neither. A gun
// goes straight into the hero's hands (the weapon controller gets the owned list and its first
// entry) and brings 50 rounds.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class Image;
class Sprite;
class SoundManger;
class Text;
class TouchController;
class WeaponController;

class Store : public Behaviour {
    GP_OBJECT(Store, Behaviour)
public:
    static constexpr int kGunCount = 5;       // items 0 .. 4
    static constexpr int kLastItem = 7;       // items 5 .. 7 are the packs
    static constexpr int kGunButtonZone = 2;  // the gameplay controls' gun button
    static constexpr int kRoundsWithGun = 50;
    static constexpr float kTurnSpeed = 20;  // degrees per second, about the item's own up axis
    static constexpr float kGlideRate = 5;   // of the way to targetPos per second

    // Scene data.
    std::vector<Ref<GameObject>> Items;
    std::vector<std::string> ItemName;
    std::vector<int> price;
    std::vector<Ref<Transform>> ItemsPos;
    std::vector<Ref<Sprite>> sprit_Detail;
    Ref<GameObject> errorPannel, buyButton, pricePannel;
    Ref<Text> totalCoins, priceText, item_name, ammo;
    Ref<Image> imageDetail;
    Ref<Transform> targetPos;
    Ref<GameObject> MainCamera, weaponCamera;
    Ref<GameObject> weaponMenu, MainControl;
    Ref<TouchController> touchControl;
    Ref<WeaponController> weaponController;
    Ref<GameObject> WatchVideoPannel, gunStor;

    // Run time.
    int index_ = 0;
    std::vector<int> purcaseItemindexList;
    std::vector<int> purchasedItemList;
    Ref<SoundManger> soundManager, soundmanager;

    void GunsResetPostion();
    void nextButton();
    void PreviousButton();
    void Buy();
    void CancelBtn();
    void WatchVideo();
    void Close();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<Store>& m);

private:
    void ShowBalance();
    void ShowItem(int index);  // detail picture, rest places, buy button and price
    void ResetItems();         // every item back to its rest place
    bool Owned(int index) const;
    void ClickSound();
};

namespace StoreCalls {
// Opens the showcase on `store` when the caller holds one, else on the scene's gun store; nothing
// without one.
void GunsResetPostion(Behaviour* store = nullptr);
}  // namespace StoreCalls
