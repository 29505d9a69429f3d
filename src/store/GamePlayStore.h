#pragma once
// The in-game shop panel: ammunition packs and health refills for coins, opened from the HUD's
// STORE button (which pauses the game) and closed by its own buttons (which resume it).
//
// Packs are scene data (priceItem / itemStrength, one price and bullet label per pack); the three
// health refills are fixed: "Quater" 500 coins to 25 health, "Half" 900 to 50, "Full" 1500 to 100,
// and only charged when health is below the refill. Every coin purchase is one Data::Purchase (a
// pack's new ammunition is stored as "Ammo" in the same commit as the coins it cost).
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class SoundManger;
class Text;

class GamePlayStore : public Behaviour {
    GP_OBJECT(GamePlayStore, Behaviour)
public:
    // "btnHealth": the quick refill to full, with no balance check.
    static constexpr int kQuickHealthPrice = 50;

    // Scene data.
    std::vector<int> priceItem;
    std::vector<int> itemStrength;
    std::vector<Ref<Text>> priceText;
    std::vector<Ref<Text>> strenthTextList;
    Ref<GameObject> notEnoghMoneyPannel, gameplayStore, mainPannel, playerHeatlhNofiy, purchaseMsg;
    Ref<Text> ammoText, moneyText;

    // Run time.
    Ref<SoundManger> soundmanager;
    int money = 0;  // the balance the panel last read

    void itemBtnClick(int index);
    void HealthitemBtnClick(std::string name);
    void BtnClick(std::string name);

    void Start() override;
    void OnEnable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GamePlayStore>& m);

private:
    void ShowCounts();
    void ClickSound();
};
