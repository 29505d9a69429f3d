/*
 * Runs a selection screen of three item pages through one set of steps. CharacterPage, VehiclePage
 * and GunPage each pack their record's arrays and progress store functions into a Page, and
 * SelectItem, Buy, Equipped and UnlockItem work on that. A tab button sets the page flags and
 * selects that page's stored item, which puts its index in buttonIndex. Buy, Equipped and
 * UnlockItem find their item from the flags and buttonIndex together, so the two must describe the
 * same page. HandleShowResult passes on a finished video, and ObjectSelectionCalls::UnlockItem
 * reaches the screen through Instance.
 */
#include "store/ObjectSelection.h"

#include <algorithm>
#include <string>

#include "ads/Data_KTN.h"
#include "ads/RewardedAdsController.h"
#include "audio/SoundManger.h"
#include "platform/ads/SecondNetwork.h"
#include "platform/ads/ThirdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(ObjectSelection)

namespace {

constexpr int kVehicleTab = 0;
constexpr int kGunTab = 1;
constexpr int kCharacterTab = 2;
// The placement the second network's rewarded videos are asked under.
constexpr const char* kRewardedPlacement = "rewardedVideo";
// What the free-coins button's video pays (Data_KTN's reward 5).
constexpr int kFreeCoinsReward = 5;

bool Owns(const std::vector<int>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

void ShowAll(const std::vector<Ref<GameObject>>& objects, bool on) {
    for (const auto& go : objects) Show(go, on);
}

template <class T>
bool Has(const std::vector<T>& v, int index) {
    // The lower bound rejects buttonIndex's starting value of -1, so nothing can be bought or
    // unlocked before an item has been selected.
    return index >= 0 && index < static_cast<int>(v.size());
}

}  // namespace

// One page as the shared steps see it: the record's arrays and the progress store's keys of its kind.
struct ObjectSelection::Page {
    const char* kind;  // for error lines: "character", "vehicle", "gun"
    std::vector<Ref<GameObject>>* models;
    std::vector<int>* prices;
    std::vector<Ref<GameObject>>* glows;
    std::vector<int>* targets;
    // A pointer to member holds no object. It is used as this->*page.owned, which lets one shared
    // step write whichever list or count belongs to the page.
    std::vector<int> ObjectSelection::*owned;
    int ObjectSelection::*watchCount;
    std::vector<int> (*getOwned)();
    void (*setOwned)(const std::vector<int>&);
    int (*getSelected)();
    void (*setSelected)(int);
    int (*getWatched)(int);
    void (*setWatched)(int, int);
    // The Grant method that adds one item of this kind; Buy calls it on the Grant that
    // Data::Purchase hands to its callback.
    Data::Grant& (Data::Grant::*grant)(int);
};

void SpriteChnage::VisitFields(FieldVisitor& f) { f("highlitedBgBtn", highlitedBgBtn); }

void Charaters::VisitFields(FieldVisitor& f) {
    f("charater_Mesh", charater_Mesh);
    f("charater_Price", charater_Price);
    f("scrollView", scrollView);
    f("Glow", Glow);
    f("targetWatch", targetWatch);
}

void Vehicle::VisitFields(FieldVisitor& f) {
    f("vehicleMesh", vehicleMesh);
    f("vehicl_Price", vehicl_Price);
    f("scrollView", scrollView);
    f("Glow", Glow);
    f("targetWatch", targetWatch);
}

void Guns::VisitFields(FieldVisitor& f) {
    f("gunsMesh", gunsMesh);
    f("gun_Price", gun_Price);
    f("scrollView", scrollView);
    f("Glow", Glow);
    f("targetWatch", targetWatch);
}

void ObjectSelection::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("spriteChanger", spriteChanger);
    f("charaters", charaters);
    f("vehicle", vehicle);
    f("guns", guns);
    f("errorPannel", errorPannel);
    f("soundManager", soundManager);
    f("g_priceText", g_priceText);
    f("pricePannel", pricePannel);
    f("buyPannel", buyPannel);
    f("equippedButton", equippedButton);
    f("moneyText", moneyText);
    f("purchasedCharacterList", purchasedCharacterList);
    f("purchasedVehicleList", purchasedVehicleList);
    f("purchasedGunsList", purchasedGunsList);
    f("isCharaterPannel", isCharaterPannel);
    f("isVehiclePannel", isVehiclePannel);
    f("isGunsPannel", isGunsPannel);
    f("buttonIndex", buttonIndex);
    f("id", id);
    f("tempMoney", tempMoney);
    f("purchaseItem", purchaseItem);
    f("watchCountCharacter", watchCountCharacter);
    f("watchCountVehicle", watchCountVehicle);
    f("watchCountGun", watchCountGun);
}

void ObjectSelection::VisitMethods(MethodTable<ObjectSelection>& m) {
    m("BtnClick", &ObjectSelection::BtnClick);
    m("CharaterSelectBtn", &ObjectSelection::CharaterSelectBtn);
    m("VehicleSelectBtn", &ObjectSelection::VehicleSelectBtn);
    m("GunSelectBtn", &ObjectSelection::GunSelectBtn);
    m("Buy", &ObjectSelection::Buy);
    m("Equipped", &ObjectSelection::Equipped);
    m("WatchVideoBtn", &ObjectSelection::WatchVideoBtn);
    m("UnlockItem", &ObjectSelection::UnlockItem);
    m("BtnWatchVideo", &ObjectSelection::BtnWatchVideo);
    m("CancelBtn", &ObjectSelection::CancelBtn);
    m("SelectBtn", &ObjectSelection::SelectBtn);
}

ObjectSelection::Page ObjectSelection::CharacterPage() {
    // The values are matched to Page's fields by position. Models and glows share a type, as do
    // prices and targets, so swapping either pair would compile and then show or charge the wrong
    // thing.
    return {"character",
            &charaters.charater_Mesh,
            &charaters.charater_Price,
            &charaters.Glow,
            &charaters.targetWatch,
            &ObjectSelection::purchasedCharacterList,
            &ObjectSelection::watchCountCharacter,
            &Data::GetPurchaseCharacterList,
            &Data::SetPurchaseCharacterList,
            &Data::GetSelectedCharacter,
            &Data::SetSelectedCharacter,
            &Data::GetTotalWatchVideoCharacter,
            &Data::SetTotalWatchVideoCharacter,
            &Data::Grant::AddPurchasedCharacter};
}

ObjectSelection::Page ObjectSelection::VehiclePage() {
    return {"vehicle",
            &vehicle.vehicleMesh,
            &vehicle.vehicl_Price,
            &vehicle.Glow,
            &vehicle.targetWatch,
            &ObjectSelection::purchasedVehicleList,
            &ObjectSelection::watchCountVehicle,
            &Data::GetPurchaseVehicleList,
            &Data::SetPurchaseVehicleList,
            &Data::GetSelectedVehicle,
            &Data::SetSelectedVehicle,
            &Data::GetTotalWatchVideoVehicle,
            &Data::SetTotalWatchVideoVehicle,
            &Data::Grant::AddPurchasedVehicle};
}

ObjectSelection::Page ObjectSelection::GunPage() {
    return {"gun",
            &guns.gunsMesh,
            &guns.gun_Price,
            &guns.Glow,
            &guns.targetWatch,
            &ObjectSelection::purchasedGunsList,
            &ObjectSelection::watchCountGun,
            &Data::GetPurchaseGunsList,
            &Data::SetPurchaseGunsList,
            &Data::GetSelectedGun,
            &Data::SetSelectedGun,
            &Data::GetTotalWatchVideoGuns,
            &Data::SetTotalWatchVideoGuns,
            &Data::Grant::AddPurchasedGun};
}

// Tests the flags in a fixed order and leaves out untouched when none is set. Callers pass a Page
// whose pointers have no value yet, so they must not use it unless this returns true.
bool ObjectSelection::ShownPage(Page& out) {
    if (isCharaterPannel)
        out = CharacterPage();
    else if (isVehiclePannel)
        out = VehiclePage();
    else if (isGunsPannel)
        out = GunPage();
    else
        return false;
    return true;
}

void ObjectSelection::Awake() {
    // Makes this screen the one that ObjectSelectionCalls::UnlockItem reaches; a screen that wakes
    // later replaces it.
    Instance = this;
    // Scene data gives one entry per item in every array of a page; say once what is missing.
    for (const Page& page : {CharacterPage(), VehiclePage(), GunPage()}) {
        // The models set the expected length, since SelectItem checks its index against them. A
        // page with five models and four prices gets an error line and still works: item 4 shows
        // an empty price and Buy skips it.
        const size_t items = page.models->size();
        const auto check = [&](size_t size, const char* what) {
            if (size != items)
                Debug::LogError("ObjectSelection on '", gameObject().name, "': the ", page.kind, " page has ",
                                items, " models but ", size, " ", what);
        };
        check(page.prices->size(), "prices");
        check(page.glows->size(), "glows");
        check(page.targets->size(), "video targets");
    }
}

void ObjectSelection::OnEnable() {
    const int coins = Data::GetCoins();
    if (moneyText) moneyText->text = std::to_string(coins);
    GlobalConstant::money = coins;
    // The label, GlobalConstant::money and tempMoney now agree, so Update leaves the label alone
    // until the money changes.
    tempMoney = coins;
    purchasedCharacterList = Data::GetPurchaseCharacterList();
    purchasedVehicleList = Data::GetPurchaseVehicleList();
    purchasedGunsList = Data::GetPurchaseGunsList();
    GlobalConstant::isStoreWatch = false;
    Highlight(kCharacterTab);
    Show(charaters.scrollView, false);
    Show(vehicle.scrollView, false);
    Show(guns.scrollView, false);
    Show(charaters.scrollView, true);
    isCharaterPannel = true;
    isVehiclePannel = isGunsPannel = false;
    // The characters are hidden before the selection, which then shows one of them; the other way
    // round the page would have no model. The guns can wait, as the selection does not touch them.
    ShowAll(vehicle.vehicleMesh, false);
    ShowAll(charaters.charater_Mesh, false);
    CharaterSelectBtn(Data::GetSelectedCharacter());
    ShowAll(guns.gunsMesh, false);
}

// The tab path also shows pricePannel, which OnEnable leaves alone.
void ObjectSelection::Start() { BtnClick("btnCharacter"); }

void ObjectSelection::Update() {
    // The label follows GlobalConstant::money, not the progress store, so code that changes the
    // balance has to copy it there before this screen shows it.
    if (GlobalConstant::money != tempMoney) {
        tempMoney = GlobalConstant::money;
        if (moneyText) moneyText->text = std::to_string(tempMoney);
    }
}

void ObjectSelection::Highlight(int index) {
    // All highlights go off first, so at most one is lit; an index past the list, or an empty
    // entry, leaves none.
    for (const auto& image : spriteChanger.highlitedBgBtn)
        if (image) image->SetEnabled(false);
    if (Has(spriteChanger.highlitedBgBtn, index) && spriteChanger.highlitedBgBtn[index])
        spriteChanger.highlitedBgBtn[index]->SetEnabled(true);
}

void ObjectSelection::BtnClick(std::string name) {
    const auto lists = [this] {
        Show(charaters.scrollView, false);
        Show(vehicle.scrollView, false);
        Show(guns.scrollView, false);
    };
    const auto flag = [this](bool ObjectSelection::*page) {
        // Clearing all three before setting one matters to ShownPage, which would otherwise stop
        // at an earlier flag still set.
        isCharaterPannel = isVehiclePannel = isGunsPannel = false;
        this->*page = true;
    };
    if (name == "btnCar") {
        Highlight(kVehicleTab);
        lists();
        Show(vehicle.scrollView, true);
        ShowAll(guns.gunsMesh, false);
        ShowAll(charaters.charater_Mesh, false);
        flag(&ObjectSelection::isVehiclePannel);
        VehicleSelectBtn(Data::GetSelectedVehicle());
        Show(pricePannel, true);
    } else if (name == "btnGuns") {
        Highlight(kGunTab);
        lists();
        ShowAll(charaters.charater_Mesh, false);
        ShowAll(vehicle.vehicleMesh, false);
        Show(guns.scrollView, true);
        flag(&ObjectSelection::isGunsPannel);
        GunSelectBtn(Data::GetSelectedGun());
        Show(pricePannel, true);
    } else if (name == "btnCharacter") {
        Highlight(kCharacterTab);
        lists();
        ShowAll(guns.gunsMesh, false);
        ShowAll(vehicle.vehicleMesh, false);
        Show(charaters.scrollView, true);
        flag(&ObjectSelection::isCharaterPannel);
        CharaterSelectBtn(Data::GetSelectedCharacter());
        Debug::Log(Data::GetSelectedCharacter(), "selected charter");
        Show(pricePannel, true);
    }
}

// These three set buttonIndex but not the page flags, so a list button should call the one for the
// page now showing. A vehicle index under the character flag would make Buy act on the character
// with that number.
void ObjectSelection::CharaterSelectBtn(int indexNum) { SelectItem(CharacterPage(), indexNum); }
void ObjectSelection::VehicleSelectBtn(int indexNum) { SelectItem(VehiclePage(), indexNum); }
void ObjectSelection::GunSelectBtn(int indexNum) { SelectItem(GunPage(), indexNum); }

void ObjectSelection::SelectItem(const Page& page, int indexNum) {
    const int items = static_cast<int>(page.models->size());
    if (items == 0) return;
    if (indexNum < 0 || indexNum >= items) {
        // A stored selection from another build of the scene, or a list button past the models.
        Debug::LogError("ObjectSelection on '", gameObject().name, "': no ", page.kind, " ", indexNum,
                        " (the page has ", items, "); showing ", page.kind, " 0");
        indexNum = 0;
    }
    buttonIndex = indexNum;
    this->*page.owned = page.getOwned();
    // With items 0 and 2 owned and 2 selected, tapping 1 shows its price and the buy area, tapping
    // 0 shows "Unlocked" with the equip button, and tapping 2 shows "Selected" with neither.
    // Ownership is tested first, so a stored selection that is not owned still shows its price.
    if (!Owns(this->*page.owned, indexNum)) {
        if (g_priceText)
            g_priceText->text = Has(*page.prices, indexNum) ? std::to_string((*page.prices)[indexNum]) : "";
        Show(buyPannel, true);
        Show(equippedButton, false);
    } else {
        Show(buyPannel, false);
        const bool selected = indexNum == page.getSelected();
        if (g_priceText) g_priceText->text = selected ? "Selected" : "Unlocked";
        Show(equippedButton, !selected);
    }
    for (int i = 0; i < items && i < static_cast<int>(page.glows->size()); ++i) Show((*page.glows)[i], false);
    if (Has(*page.glows, indexNum)) Show((*page.glows)[indexNum], true);
    ShowAll(*page.models, false);
    Show((*page.models)[indexNum], true);
    Click();
}

void ObjectSelection::Buy() {
    id = buttonIndex;
    Debug::Log("id : ", id);
    Debug::Log(id, "buyId");
    Page page;
    if (ShownPage(page)) {
        // Ownership comes from the progress store rather than the screen's copy, so a second tap
        // after a purchase finds the item owned and charges nothing.
        const bool owned = Owns(page.getOwned(), id);
        // An item without a price in scene data is not for sale; an owned one is not sold twice.
        if (Has(*page.prices, id) && !owned) {
            const auto grant = page.grant;
            const int item = id;
            // A refused purchase opens errorPannel and leaves the labels and lists alone. A
            // successful one adds the item without making it the selection, which is why the equip
            // button appears.
            if (!Data::Purchase((*page.prices)[id], [&](Data::Grant& g) { (g.*grant)(item); })) {
                Show(errorPannel, true);
            } else {
                GlobalConstant::money = Data::GetCoins();
                Show(buyPannel, false);
                purchaseItem = page.getOwned();
                this->*page.owned = purchaseItem;
                if (g_priceText) g_priceText->text = "Unlocked";
                Show(equippedButton, true);
            }
        }
    }
    Click();
}

void ObjectSelection::Equipped() {
    id = buttonIndex;
    Debug::Log("id : ", id);
    Page page;
    // Only an owned item can become the selection: equipping is not a way round the price.
    if (ShownPage(page) && Owns(page.getOwned(), id)) {
        if (g_priceText) g_priceText->text = "Selected";
        page.setSelected(id);
        Show(equippedButton, false);
        if (isCharaterPannel) Debug::Log(Data::GetSelectedCharacter(), "selected charter Eqiuped");
    }
    Debug::Log(Data::GetSelectedGun(), "slectedgun");
}

void ObjectSelection::WatchVideoBtn() {
    id = buttonIndex;
    Debug::Log(buttonIndex, "WatchVideoIndex");
    if (Application::internetReachability() != NetworkReachability::NotReachable) {
        // Marks the coming video as one for a store item. HandleShowResult reads the flag when the
        // result arrives, so it has to be set before the video is shown.
        GlobalConstant::isStoreWatch = true;
        ShowRewardedAd();
    } else {
        Show(errorPannel, true);
    }
    Click();
}

// The second network is asked first, and the third only when the second has nothing ready. With
// neither ready the call returns without a video.
void ObjectSelection::ShowRewardedAd() {
    // The result may come after the screen has gone: the handler is static and finds the screen
    // through Instance.
    if (SecondNetwork::IsReady(kRewardedPlacement))
        SecondNetwork::Show(kRewardedPlacement, &ObjectSelection::HandleShowResult);
    else if (ThirdNetwork::IsRewardedInterstitialReady())
        ThirdNetwork::ShowRewardedInterstitial();
}

void ObjectSelection::HandleShowResult(ShowResult result) {
    // A video that ended any other way earns nothing and moves no count.
    if (result != ShowResult::Finished) return;
    if (GlobalConstant::isStoreWatch)
        Data_KTN::StoreRewardedAdWathced();
    else
        Data_KTN::RewardedAdWatched();
}

void ObjectSelection::UnlockItem() {
    id = buttonIndex;
    Page page;
    if (!ShownPage(page) || !Has(*page.models, id)) return;
    // The member keeps the count from before this video. With a target of 3 and 2 stored, it
    // becomes 2, then 3 is stored and read back, and 3 reaches the target.
    this->*page.watchCount = page.getWatched(id);
    page.setWatched(id, this->*page.watchCount + 1);
    const int watched = page.getWatched(id);
    // A missing target reads as 0, so the video is still counted but the test below cannot pass.
    const int target = Has(*page.targets, id) ? (*page.targets)[id] : 0;
    // The count is stored before the item: a crash between the two leaves the count at (or, after
    // one more video, past) the target, and the next video still unlocks the item.
    if (target > 0 && watched >= target) {
        Show(buyPannel, false);
        std::vector<int> owned = page.getOwned();
        // Once the target is met, further videos come through here again; the check keeps the item
        // from being listed twice.
        if (!Owns(owned, id)) {
            owned.push_back(id);
            page.setOwned(owned);
        }
        this->*page.owned = owned;
        if (g_priceText) g_priceText->text = "Unlocked";
        Show(equippedButton, true);
    }
}

void ObjectSelection::BtnWatchVideo() {
    // Both globals are set before the video is requested, so its result does not find the store
    // flag left by an earlier WatchVideoBtn.
    GlobalConstant::watchVideo = kFreeCoinsReward;
    GlobalConstant::isStoreWatch = false;
    RewardedAdsController::ShowRewardedAd();
    Show(errorPannel, false);
}

void ObjectSelection::CancelBtn() {
    Show(errorPannel, false);
    Click();
}

void ObjectSelection::SelectBtn() { Click(); }

void ObjectSelection::Click() {
    // A sound manager set on the screen wins over the shared one; with neither, the button is
    // silent.
    if (SoundManger* sound = soundManager ? soundManager.get() : SoundManger::Instance.get())
        sound->BtnClickSound();
}

namespace ObjectSelectionCalls {
void UnlockItem() {
    // The video counts for the item showing at the time of this call, since UnlockItem reads
    // buttonIndex afresh.
    if (ObjectSelection::Instance) ObjectSelection::Instance->UnlockItem();
}
}  // namespace ObjectSelectionCalls
