/*
 * Runs the gun shop's showcase around index_, the shown item: opening and stepping change it and
 * redraw the panel through ShowItem, while Update turns and glides that item and refreshes the
 * labels. The scene lists run parallel by this index and are read through At, so a short list
 * leaves a label or picture as it was instead of reading past its end. Buy checks ownership
 * against a freshly loaded gun list, commits through Data::Purchase, and only after success
 * changes the running game's ammunition, controls and weapons.
 */
#include "store/Store.h"

#include <algorithm>

#include "audio/SoundManger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/TouchController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "weapons/WeaponController.h"

GP_REGISTER(Store)

namespace {
// An unset scene reference is skipped, so callers switch panels without testing each one.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void Write(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
// Gives null for a negative or too large index. The pointer leads into the list itself, so it
// holds only until that list is changed.
template <class T>
const T* At(const std::vector<T>& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? &list[static_cast<size_t>(i)] : nullptr;
}
// Rounds a pack brings, by item.
int PackRounds(int item) { return item == 7 ? 1000 : item == 6 ? 500 : 100; }
}  // namespace

void Store::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("Items", Items);
    f("ItemName", ItemName);
    f("price", price);
    f("ItemsPos", ItemsPos);
    f("sprit_Detail", sprit_Detail);
    f("errorPannel", errorPannel);
    f("buyButton", buyButton);
    f("pricePannel", pricePannel);
    f("totalCoins", totalCoins);
    f("priceText", priceText);
    f("item_name", item_name);
    f("ammo", ammo);
    f("imageDetail", imageDetail);
    f("targetPos", targetPos);
    f("MainCamera", MainCamera);
    f("weaponCamera", weaponCamera);
    f("weaponMenu", weaponMenu);
    f("MainControl", MainControl);
    f("touchControl", touchControl);
    f("weaponController", weaponController);
    f("WatchVideoPannel", WatchVideoPannel);
    f("gunStor", gunStor);
    f("index_", index_);
    f("purcaseItemindexList", purcaseItemindexList);
    f("purchasedItemList", purchasedItemList);
    f("soundManager", soundManager);
    f("soundmanager", soundmanager);
}

void Store::VisitMethods(MethodTable<Store>& m) {
    m("GunsResetPostion", &Store::GunsResetPostion);
    m("nextButton", &Store::nextButton);
    m("PreviousButton", &Store::PreviousButton);
    m("Buy", &Store::Buy);
    m("CancelBtn", &Store::CancelBtn);
    m("WatchVideo", &Store::WatchVideo);
    m("Close", &Store::Close);
}

void Store::ShowBalance() { Write(totalCoins, std::to_string(Data::GetCoins())); }

void Store::OnEnable() { ShowBalance(); }

void Store::Start() {
    soundmanager = SoundManger::Instance;
    soundManager = soundmanager;
    // A wrong item count is only reported; the showcase still runs, because lookups by index go
    // through At.
    if (Items.size() != static_cast<size_t>(kLastItem + 1))
        Debug::LogError("Store on '", gameObject().name, "': ", Items.size(), " items, the showcase expects ",
                        kLastItem + 1, " (5 guns, 3 packs)");
    // The first item's name and picture are set here because ShowItem runs only on opening and
    // stepping.
    if (const std::string* name = At(ItemName, 0)) Write(item_name, *name);
    if (const Ref<Sprite>* detail = At(sprit_Detail, 0); detail && imageDetail) imageDetail->sprite = *detail;
    GlobalConstant::isbuyItem = false;
    purcaseItemindexList = Data::GetPurchaseGunsList();
    ShowBalance();
}

// Searches the copy held in purcaseItemindexList, not the store, so a caller that needs the
// current state reloads the list first, as ShowItem and Buy do.
bool Store::Owned(int index) const {
    return std::find(purcaseItemindexList.begin(), purcaseItemindexList.end(), index) !=
           purcaseItemindexList.end();
}

void Store::ResetItems() {
    for (size_t i = 0; i < Items.size(); ++i) {
        const Ref<Transform>* rest = At(ItemsPos, static_cast<int>(i));
        // An item without an object or a rest place is passed over and stays where it is; the
        // others are still put back.
        if (!Items[i] || !rest || !*rest) continue;
        Items[i]->transform().SetPosition((*rest)->position());
        Items[i]->transform().SetRotation((*rest)->rotation());
    }
}

void Store::ShowItem(int index) {
    if (const Ref<Sprite>* detail = At(sprit_Detail, index); detail && imageDetail)
        imageDetail->sprite = *detail;
    // Update has turned the item shown before and carried it toward targetPos. Without this step
    // it would stay there, overlapping the new one.
    ResetItems();
    purcaseItemindexList = Data::GetPurchaseGunsList();
    const bool forSale = !Owned(index);
    Show(buyButton, forSale);
    Show(pricePannel, forSale);
    // For an owned item the old price text is left standing, since its panel has just been hidden.
    if (const int* p = At(price, index); forSale && p) Write(priceText, std::to_string(*p));
}

void Store::GunsResetPostion() {
    Show(MainCamera, false);
    Show(weaponCamera, true);
    // Each opening starts at item 0, whatever was shown last.
    index_ = 0;
    ShowItem(index_);
}

void Store::nextButton() {
    // The max keeps last at 0 for an empty list, where size minus 1 would be -1. With 8 items last
    // is 7: a step from 7 goes to 8, is set back to 7 and returns without a redraw or a click.
    const int last = std::max(0, static_cast<int>(Items.size()) - 1);
    if (++index_ > last) {
        index_ = last;
        return;
    }
    ShowItem(index_);
    Debug::Log(index_);
    ClickSound();
}

void Store::PreviousButton() {
    // Mirrors nextButton at the lower end: a step from 0 goes to -1, is set back to 0 and ends
    // silently.
    if (--index_ < 0) {
        index_ = 0;
        return;
    }
    ShowItem(index_);
    Debug::Log(index_);
    ClickSound();
}

void Store::Update() {
    if (const Ref<GameObject>* item = At(Items, index_); item && *item) {
        Transform& t = (*item)->transform();
        // Scaled by the frame time: a frame of 0.05 s turns the item 1 degree and, below, covers a
        // quarter of the way left to targetPos, so the glide slows as it nears.
        t.Rotate(Vector3::down() * (Time::deltaTime * kTurnSpeed));
        if (targetPos)
            t.SetPosition(Vector3::Lerp(t.position(), targetPos->position(), Time::deltaTime * kGlideRate));
    }
    // Rewritten every frame, so coins or rounds changed elsewhere show up without a call to the
    // store.
    ShowBalance();
    if (const std::string* name = At(ItemName, index_)) Write(item_name, *name);
    Write(ammo, std::to_string(GlobalConstant::ammoCount));
}

void Store::Buy() {
    const int* p = At(price, index_);
    // Null means the price list has no entry for index_. Stopping here keeps the later steps from
    // reading a missing price.
    if (!p) {
        Debug::LogError("Store on '", gameObject().name, "': item ", index_,
                        " has no price; nothing is sold");
        ClickSound();
        return;
    }
    const bool gun = index_ < kGunCount;
    // Owned searches this copy, so it is reloaded before the test; a stale list could let the same
    // gun be charged twice.
    purcaseItemindexList = Data::GetPurchaseGunsList();
    if (gun && Owned(index_)) {
        // The buy button is hidden for an owned gun; a call that still comes charges nothing.
        ClickSound();
        return;
    }
    const int rounds = gun ? kRoundsWithGun : PackRounds(index_);
    // The grant takes the new total, not the increase: with 30 rounds held, item 6 stores 30 + 500
    // = 530. ammoCount must therefore still hold the old value here, and is raised only once the
    // purchase has succeeded.
    const bool bought = Data::Purchase(*p, [&](Data::Grant& grant) {
        if (gun) grant.AddPurchasedGun(index_).SetGuns(index_);
        grant.SetAmmo(GlobalConstant::ammoCount + rounds);
    });
    // On a refused purchase ammoCount, the controls and the weapons have not been touched, so
    // there is nothing to undo.
    if (!bought) {
        Show(errorPannel, true);
        ClickSound();
        return;
    }
    GlobalConstant::ammoCount += rounds;
    // Loaded again after the commit, so the weapon controller gets the list as it stands after the
    // purchase.
    purcaseItemindexList = Data::GetPurchaseGunsList();
    if (gun) {
        Show(buyButton, false);
        Show(pricePannel, false);
        if (touchControl) touchControl->ShowZone(kGunButtonZone);
        GlobalConstant::isbuyItem = true;
        if (weaponController) {
            weaponController->purchaseWeaponList = purcaseItemindexList;
            // front() on an empty vector is undefined, hence the test; the current weapon then
            // stays as it was.
            if (!purcaseItemindexList.empty()) weaponController->CurrentWeapon = purcaseItemindexList.front();
        }
    } else if (purcaseItemindexList.empty() && touchControl) {
        // Reached when a pack is bought while no gun is owned; a gun purchase shows this zone in
        // the branch above.
        touchControl->ShowZone(kGunButtonZone);
    }
    ShowBalance();
    ClickSound();
}

void Store::CancelBtn() {
    Show(errorPannel, false);
    ClickSound();
}

void Store::WatchVideo() {
    Show(WatchVideoPannel, true);
    // Tells the video store's cancel button to come back to the gun store instead of resuming
    // play.
    GlobalConstant::isGunStor = true;
    Show(gunStor, false);
}

void Store::Close() {
    Show(weaponCamera, false);
    Show(MainCamera, true);
    Show(weaponMenu, false);
    Show(MainControl, true);
    GlobalConstant::isOnGunShopingPoint = false;
    // Puts the shown item back as well. index_ keeps its value, as the next opening sets it to 0.
    ResetItems();
    ClickSound();
}

void Store::ClickSound() {
    if (soundmanager) soundmanager->BtnClickSound();
}

namespace StoreCalls {
void GunsResetPostion(Behaviour* store) {
    // The cast of a null pointer gives null, so a call without an argument goes on to the scene
    // search silently. An object of another type is reported first and then ends in the same
    // search.
    Store* target = dynamic_cast<Store*>(store);
    if (store && !target)
        Debug::LogError("'", store->gameObject().name,
                        "' holds no Store for the gun shop; the scene's is opened");
    if (!target) target = Object::FindObjectOfType<Store>();
    if (target) target->GunsResetPostion();
}
}  // namespace StoreCalls
