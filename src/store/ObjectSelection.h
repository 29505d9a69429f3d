#pragma once
// The selection screen: three pages (characters, vehicles, guns), each a scrolling list of items
// with a 3D model and a glow per item. Tapping an item shows its model and either its price and the
// buy area, "Unlocked" and the equip button, or "Selected". Items are bought with coins (one
// Data::Purchase: the coins and the owned entry land together) or unlocked by a number of
// rewarded videos; equipping stores the selection the gameplay scene starts with.
//
// The screen keeps nothing between visits: owned lists, selections and watch counts are read from
// the progress store whenever they are needed. Item indexes are the progress store's: character i
// is the city's hero i (GameController.player), gun i the hero's gun i, vehicle i the car parked
// for the hero at the start.
//
// The three page records of scene data have one layout under different names; each array holds one
// entry per item (models, prices, video targets, glows). An entry missing from scene data is
// reported once when the screen wakes; such an item is never sold (and a missing video target
// never unlocks), and a selection beyond the page shows item 0.
#include <string>
#include <vector>

#include "platform/ads/ShowResult.h"
#include "platform/core/Component.h"

class Image;
class SoundManger;
class Text;
template <class C>
class MethodTable;

struct SpriteChnage {
    std::vector<Ref<Image>> highlitedBgBtn;  // tab highlights: 0 vehicles, 1 guns, 2 characters
    void VisitFields(FieldVisitor& f);
};

struct Charaters {
    std::vector<Ref<GameObject>> charater_Mesh;
    std::vector<int> charater_Price;
    Ref<GameObject> scrollView;
    std::vector<Ref<GameObject>> Glow;
    std::vector<int> targetWatch;  // videos that unlock the item; 0: not offered for videos
    void VisitFields(FieldVisitor& f);
};

struct Vehicle {
    std::vector<Ref<GameObject>> vehicleMesh;
    std::vector<int> vehicl_Price;
    Ref<GameObject> scrollView;
    std::vector<Ref<GameObject>> Glow;
    std::vector<int> targetWatch;
    void VisitFields(FieldVisitor& f);
};

struct Guns {
    std::vector<Ref<GameObject>> gunsMesh;
    std::vector<int> gun_Price;
    Ref<GameObject> scrollView;
    std::vector<Ref<GameObject>> Glow;
    std::vector<int> targetWatch;
    void VisitFields(FieldVisitor& f);
};

class ObjectSelection : public Behaviour {
    GP_OBJECT(ObjectSelection, Behaviour)
public:
    static inline Ref<ObjectSelection> Instance;

    SpriteChnage spriteChanger;
    Charaters charaters;
    Vehicle vehicle;
    Guns guns;
    Ref<GameObject> errorPannel;  // too few coins, or no network for a video
    Ref<SoundManger> soundManager;
    Ref<Text> g_priceText;  // the price, "Unlocked" or "Selected"
    Ref<GameObject> pricePannel;
    Ref<GameObject> buyPannel;
    Ref<GameObject> equippedButton;
    Ref<Text> moneyText;

    std::vector<int> purchasedCharacterList;
    std::vector<int> purchasedVehicleList;
    std::vector<int> purchasedGunsList;
    bool isCharaterPannel = false;
    bool isVehiclePannel = false;
    bool isGunsPannel = false;
    int buttonIndex = -1;  // the item last tapped
    int id = 0;            // the item being bought, equipped or unlocked
    int tempMoney = 0;     // the money last shown
    std::vector<int> purchaseItem;
    int watchCountCharacter = 0;
    int watchCountVehicle = 0;
    int watchCountGun = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // The page tabs: "btnCar", "btnGuns", "btnCharacter".
    void BtnClick(std::string name);
    void CharaterSelectBtn(int indexNum);
    void VehicleSelectBtn(int indexNum);
    void GunSelectBtn(int indexNum);
    void Buy();
    void Equipped();
    // Asks for a video that counts toward unlocking the item shown (needs the network).
    void WatchVideoBtn();
    static void ShowRewardedAd();
    static void HandleShowResult(ShowResult result);
    // One finished store video for the item shown; unlocks it on the video that reaches its target.
    void UnlockItem();
    // The free-coins button: a video that pays 50 coins.
    void BtnWatchVideo();
    void CancelBtn();
    void SelectBtn();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ObjectSelection>& m);

private:
    struct Page;
    Page CharacterPage();
    Page VehiclePage();
    Page GunPage();
    // The page shown, by the page flags; false while none is.
    bool ShownPage(Page& out);
    void SelectItem(const Page& page, int indexNum);
    void Highlight(int index);
    void Click();
};

namespace ObjectSelectionCalls {
// Counts a finished rewarded video toward unlocking the item the screen shows; nothing without a
// selection screen in the scene.
void UnlockItem();
}  // namespace ObjectSelectionCalls
