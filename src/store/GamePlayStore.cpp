/*
 * Sells ammunition packs and health refills for coins from a panel whose buttons arrive as an
 * index or a name. The live ammunition, health and money stand in GlobalConstant, while the
 * balance itself is held by Data; each sale copies the new balance back and refreshes the labels
 * through ShowCounts. Start writes the fixed price and pack labels, and OnEnable brings the counts
 * up to date. Opening and closing also stop and restart game time, so the pause flag, the time
 * scale and the two panels have to change together.
 */
#include "store/GamePlayStore.h"

#include "audio/SoundManger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(GamePlayStore)

namespace {
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
void Write(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}

struct HealthRefill {
    const char* name;
    int price;
    float fill;
};
// The fill is a level to reach, not an amount to add: at health 40, "Half" leaves 50, not 90.
// Names are compared exactly, so a button must send "Quater" in this spelling.
constexpr HealthRefill kRefills[] = {{"Quater", 500, 25}, {"Half", 900, 50}, {"Full", 1500, 100}};
constexpr float kFullHealth = 100;
}  // namespace

void GamePlayStore::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("priceItem", priceItem);
    f("itemStrength", itemStrength);
    f("priceText", priceText);
    f("strenthTextList", strenthTextList);
    f("notEnoghMoneyPannel", notEnoghMoneyPannel);
    f("gameplayStore", gameplayStore);
    f("mainPannel", mainPannel);
    f("playerHeatlhNofiy", playerHeatlhNofiy);
    f("purchaseMsg", purchaseMsg);
    f("ammoText", ammoText);
    f("moneyText", moneyText);
    f("soundmanager", soundmanager);
    f("money", money);
}

void GamePlayStore::VisitMethods(MethodTable<GamePlayStore>& m) {
    m("itemBtnClick", &GamePlayStore::itemBtnClick);
    m("HealthitemBtnClick", &GamePlayStore::HealthitemBtnClick);
    m("BtnClick", &GamePlayStore::BtnClick);
}

void GamePlayStore::Start() {
    soundmanager = SoundManger::Instance;
    money = Data::GetCoins();
    if (priceItem.size() != itemStrength.size())
        Debug::LogError("GamePlayStore on '", gameObject().name, "': ", priceItem.size(), " prices but ",
                        itemStrength.size(), " pack sizes");
    // A length mismatch is reported but does not stop the labels. With four prices and three pack
    // sizes the fourth price can still be written, but it gets no bullet label and itemBtnClick
    // refuses index 3.
    for (size_t i = 0; i < priceItem.size(); ++i) {
        if (i < priceText.size()) Write(priceText[i], std::to_string(priceItem[i]));
        if (i < strenthTextList.size() && i < itemStrength.size())
            Write(strenthTextList[i], "Bullet " + std::to_string(itemStrength[i]));
    }
}

void GamePlayStore::OnEnable() { ShowCounts(); }

void GamePlayStore::ShowCounts() {
    Write(ammoText, std::to_string(GlobalConstant::ammoCount));
    Write(moneyText, std::to_string(Data::GetCoins()));
}

// The focus flag is ignored, so the live count is stored both when focus is lost and when it
// returns.
void GamePlayStore::OnApplicationFocus(bool) { Data::SetAmmo(GlobalConstant::ammoCount); }

void GamePlayStore::itemBtnClick(int index) {
    if (index < 0 || static_cast<size_t>(index) >= priceItem.size() ||
        static_cast<size_t>(index) >= itemStrength.size()) {
        Debug::LogError("GamePlayStore on '", gameObject().name, "': no pack ", index, "; nothing is sold");
        return;
    }
    // The new total is worked out first and stored inside the purchase: 30 rounds and a pack of 60
    // store 90. The live count takes the same total only after success, so a refused purchase
    // leaves it as it was.
    const int rounds = GlobalConstant::ammoCount + itemStrength[static_cast<size_t>(index)];
    if (!Data::Purchase(priceItem[static_cast<size_t>(index)], [&](Data::Grant& g) { g.SetAmmo(rounds); })) {
        Show(notEnoghMoneyPannel, true);
    } else {
        GlobalConstant::ammoCount = rounds;
        money = GlobalConstant::money = Data::GetCoins();
        ShowCounts();
        Show(purchaseMsg, true);
    }
    ClickSound();
}

void GamePlayStore::HealthitemBtnClick(std::string name) {
    const HealthRefill* refill = nullptr;
    for (const HealthRefill& r : kRefills)
        if (name == r.name) refill = &r;
    if (!refill) return;
    // Coins are checked before health, so a player with too few coins sees the money panel even at
    // full health. At health 60 with 2000 coins, "Half" charges nothing and shows
    // playerHeatlhNofiy, since 60 is not below 50.
    if (Data::GetCoins() < refill->price) {
        Show(notEnoghMoneyPannel, true);
    } else if (GlobalConstant::playerHealth < refill->fill) {
        // Health is not stored: the purchase only charges, in one commit like every other.
        if (Data::Purchase(refill->price, [](Data::Grant&) {})) {
            GlobalConstant::playerHealth = refill->fill;
            money = GlobalConstant::money = Data::GetCoins();
            ShowCounts();
            Show(purchaseMsg, true);
        }
    } else {
        Show(playerHeatlhNofiy, true);
    }
    ClickSound();
}

void GamePlayStore::BtnClick(std::string name) {
    if (name == "btnHealth") {
        if (GlobalConstant::playerHealth < kFullHealth) {
            GlobalConstant::playerHealth = kFullHealth;
            // No balance check: the quick refill may take the balance below zero. It charges the
            // balance as it stands now, not the one read when the panel started, so coins earned
            // since are kept.
            Data::AddCoins(-kQuickHealthPrice);
            money = GlobalConstant::money = Data::GetCoins();
            ShowCounts();
            Show(purchaseMsg, true);
        } else {
            Show(playerHeatlhNofiy, true);
        }
    } else if (name == "btnContinue") {
        Show(purchaseMsg, false);
    } else if (name == "btnNotNow") {
        Show(notEnoghMoneyPannel, false);
    } else if (name == "btnOk") {
        Show(playerHeatlhNofiy, false);
    } else if (name == "btnInGamePannel") {
        Time::timeScale = 0;
        GlobalConstant::isPause = true;
        Show(gameplayStore, true);
        Show(mainPannel, false);
    } else if (name == "btnCancel") {
        // Leaves the store as btnClose does, and also hides the purchase message, which may still
        // be open.
        GlobalConstant::isPause = false;
        Show(purchaseMsg, false);
        Time::timeScale = 1;
        Show(gameplayStore, false);
        Show(mainPannel, true);
    } else if (name == "btnClose") {
        GlobalConstant::isPause = false;
        Time::timeScale = 1;
        Show(gameplayStore, false);
        Show(mainPannel, true);
    } else if (name != "btnWatchVideo") {
        // An unknown name changes nothing and makes no sound; btnWatchVideo passes this test and
        // only clicks.
        return;
    }
    ClickSound();
}

void GamePlayStore::ClickSound() {
    if (soundmanager) soundmanager->BtnClickSound();
}
