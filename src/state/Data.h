#pragma once
// The progress store: every key the game remembers between launches, and the one place that
// knows them. Each operation is exactly one read or one write of the settings store (AddCoins: one
// of each); nothing is cached here. An absent key reads as the default of its row.
//
// The operations hold no state, so they are static; the behaviour exists so that scenes can carry
// it (it survives scene loads, and the first one created is `Instance`).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/Event.h"

class Data : public Behaviour {
    GP_OBJECT(Data, Behaviour)
public:
    static inline Ref<Data> Instance;
    void Awake() override;

    // The coin balance has this one owner: every change of it (the start grant, daily rewards,
    // rewarded videos, pickups, stores) goes through SetCoins or AddCoins, which store the total and
    // raise CoinsChanged with it. The HUD's coin label follows that event.
    static int GetCoins();
    static void SetCoins(int coins);
    // Adds (or, negative, takes) coins and returns the new total; the sum saturates at the int
    // range instead of wrapping.
    static int AddCoins(int amount);
    static inline Event<int> CoinsChanged;  // the new total
    static bool GetMoneyReceivedOneTime();
    static void SetMoneyReceivedOneTime(bool value);
    static int GetQuailty();
    static void SetQuailty(int num);
    static int GetGuns();
    static void SetGuns(int GunIndex);
    static int getAmmo();
    static void SetAmmo(int ammo);
    static int GetWatchVideo1();
    static void SetWatchVideo1(int value);
    static int GetWatchVideo2();
    static void SetWatchVideo2(int value);
    static int GetWatchVideo3();
    static void SetWatchVideo3(int value);
    static int GetWatchVideo4();
    static void SetWatchVideo4(int value);

    static std::vector<int> GetPurchaseGunsList();
    static void SetPurchaseGunsList(const std::vector<int>& items);
    static std::vector<int> GetPurchaseCharacterList();
    static void SetPurchaseCharacterList(const std::vector<int>& items);
    static std::vector<int> GetPurchaseVehicleList();
    static void SetPurchaseVehicleList(const std::vector<int>& items);
    static std::vector<int> GetPurchaseCarList();
    static void SetPurchasedCarList(const std::vector<int>& items);

    static int GetTotalWatchVideoGuns(int index);
    static void SetTotalWatchVideoGuns(int index, int number);
    static int GetTotalWatchVideoCharacter(int index);
    static void SetTotalWatchVideoCharacter(int index, int number);
    static int GetTotalWatchVideoVehicle(int index);
    static void SetTotalWatchVideoVehicle(int index, int number);

    static int GetSelectedGun();
    static void SetSelectedGun(int num);
    static int GetSelectedCharacter();
    static void SetSelectedCharacter(int num);
    static int GetSelectedVehicle();
    static void SetSelectedVehicle(int num);

    // `name` is the int id of a guide point.
    static bool GetAchivementPoint(int name);
    static void SetAchivementPoint(int name, bool value);
    static int GetCalimAchivement();
    static void SetCalimAchivement(int num);
    static float GetAchievementProgressData(const std::string& name);
    static void SetAchievementProgressData(const std::string& name, float prograss);
    static bool GetAchievemenClaim(const std::string& name);
    static void SetAchievemenClaim(const std::string& name, bool value);
    static int GetUnlockLevelModeChase();
    static void SetUnlockLevelModeChase(int Level);

    // Forgets the balance, the last bought gun and the ammunition; owned lists and selections stay.
    static void DeleteData();

    // What a purchase grants, written in the same commit as the coins it costs. Each setter reads
    // the stored value (or what this grant already changed) and replaces it.
    class Grant {
    public:
        Grant& AddPurchasedGun(int index);        // appended to "PurchasedGuns" unless owned already
        Grant& AddPurchasedCharacter(int index);  // "PurchasedCharacter"
        Grant& AddPurchasedVehicle(int index);    // "PurchasedVehicle"
        Grant& AddPurchasedCar(int carNum);       // "PurchasedCar"
        Grant& SetGuns(int gunIndex);             // the last bought gun
        Grant& SetAmmo(int ammo);

    private:
        friend class Data;
        struct Changes;
        explicit Grant(Changes& changes) : changes_(changes) {}
        Changes& changes_;
    };
    // One purchase, one commit of the settings store: when the stored balance is at least `price`,
    // the balance goes down by `price` and everything `grant` sets lands with it, so a crash keeps
    // both or neither and a purchase is never half made. False, with nothing changed and `grant`
    // not called, when the balance is short (or the price negative). Raises CoinsChanged on success.
    static bool Purchase(int price, const std::function<void(Grant&)>& grant);

    // Indexed keys: the prefix immediately followed by the decimal index.
    static std::string IndexedKey(const char* prefix, int index) { return prefix + std::to_string(index); }
};
