/*
 * Maps the game's progress onto stored keys: numbers go through PlayerPrefs, flags and lists
 * through ArrayPrefs. Changes to the coins also raise CoinsChanged, after the new total is stored.
 * Purchase gathers the price and everything a Grant adds in one batch, commits it, saves, and
 * raises the event last. The key strings tie this code to existing saves: rename one and the old
 * value is no longer found.
 */
#include "state/Data.h"

#include <algorithm>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/device/ArrayPrefs.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"

GP_REGISTER(Data)

void Data::Awake() {
    Object::DontDestroyOnLoad(&gameObject());
    // A Data from a later scene does not take over Instance. The stored values are the same
    // through either, since the operations are static.
    if (!Instance) Instance = this;
}

int Data::GetCoins() { return PlayerPrefs::GetInt("coins", 0); }
void Data::SetCoins(int coins) {
    // Stored before the event is raised, so a listener that calls GetCoins already reads the new
    // total.
    PlayerPrefs::SetInt("coins", coins);
    CoinsChanged.Raise(coins);
}
int Data::AddCoins(int amount) {
    // Widened to 64 bits so that the sum cannot wrap before it is clamped: 2147483600 + 100 gives
    // 2147483700 and is stored as 2147483647. There is no floor at zero, so a large negative
    // amount leaves a negative balance.
    const long long sum = static_cast<long long>(GetCoins()) + amount;
    const int total = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    SetCoins(total);
    return total;
}
bool Data::GetMoneyReceivedOneTime() { return ArrayPrefs::GetBool("OneTimeMoney", false); }
void Data::SetMoneyReceivedOneTime(bool value) { ArrayPrefs::SetBool("OneTimeMoney", value); }
int Data::GetQuailty() { return PlayerPrefs::GetInt("qualitySetting", 0); }
void Data::SetQuailty(int num) { PlayerPrefs::SetInt("qualitySetting", num); }
// The default is -1 because 0 is itself a gun index; a caller can tell no gun bought from gun 0.
int Data::GetGuns() { return PlayerPrefs::GetInt("Guns", -1); }
void Data::SetGuns(int GunIndex) { PlayerPrefs::SetInt("Guns", GunIndex); }
int Data::getAmmo() { return PlayerPrefs::GetInt("Ammo", 0); }
void Data::SetAmmo(int ammo) { PlayerPrefs::SetInt("Ammo", ammo); }
int Data::GetWatchVideo1() { return PlayerPrefs::GetInt("GetWatchVideo1", 0); }
void Data::SetWatchVideo1(int value) { PlayerPrefs::SetInt("GetWatchVideo1", value); }
int Data::GetWatchVideo2() { return PlayerPrefs::GetInt("GetWatchVideo2", 0); }
void Data::SetWatchVideo2(int value) { PlayerPrefs::SetInt("GetWatchVideo2", value); }
int Data::GetWatchVideo3() { return PlayerPrefs::GetInt("GetWatchVideo3", 0); }
void Data::SetWatchVideo3(int value) { PlayerPrefs::SetInt("GetWatchVideo3", value); }
int Data::GetWatchVideo4() { return PlayerPrefs::GetInt("GetWatchVideo4", 0); }
void Data::SetWatchVideo4(int value) { PlayerPrefs::SetInt("GetWatchVideo4", value); }

// With nothing stored the list reads {0}, so gun 0 counts as owned from the start. Characters and
// vehicles work the same way.
std::vector<int> Data::GetPurchaseGunsList() { return ArrayPrefs::GetIntArray("PurchasedGuns", {0}); }
void Data::SetPurchaseGunsList(const std::vector<int>& items) {
    ArrayPrefs::SetIntArray("PurchasedGuns", items);
}
std::vector<int> Data::GetPurchaseCharacterList() {
    return ArrayPrefs::GetIntArray("PurchasedCharacter", {0});
}
void Data::SetPurchaseCharacterList(const std::vector<int>& items) {
    ArrayPrefs::SetIntArray("PurchasedCharacter", items);
}
std::vector<int> Data::GetPurchaseVehicleList() { return ArrayPrefs::GetIntArray("PurchasedVehicle", {0}); }
void Data::SetPurchaseVehicleList(const std::vector<int>& items) {
    ArrayPrefs::SetIntArray("PurchasedVehicle", items);
}
// Unlike the other owned lists this one starts empty: no car is owned until one is added.
std::vector<int> Data::GetPurchaseCarList() { return ArrayPrefs::GetIntArray("PurchasedCar", {}); }
void Data::SetPurchasedCarList(const std::vector<int>& items) {
    ArrayPrefs::SetIntArray("PurchasedCar", items);
}

int Data::GetTotalWatchVideoGuns(int index) {
    // Each index has a key of its own: index 3 is counted under "TotalWatchVideoGun3".
    return PlayerPrefs::GetInt(IndexedKey("TotalWatchVideoGun", index), 0);
}
void Data::SetTotalWatchVideoGuns(int index, int number) {
    PlayerPrefs::SetInt(IndexedKey("TotalWatchVideoGun", index), number);
}
int Data::GetTotalWatchVideoCharacter(int index) {
    return PlayerPrefs::GetInt(IndexedKey("TotalWatchVideoCharacter", index), 0);
}
void Data::SetTotalWatchVideoCharacter(int index, int number) {
    PlayerPrefs::SetInt(IndexedKey("TotalWatchVideoCharacter", index), number);
}
int Data::GetTotalWatchVideoVehicle(int index) {
    return PlayerPrefs::GetInt(IndexedKey("TotalWatchVideoVehicle", index), 0);
}
void Data::SetTotalWatchVideoVehicle(int index, int number) {
    PlayerPrefs::SetInt(IndexedKey("TotalWatchVideoVehicle", index), number);
}

int Data::GetSelectedGun() { return PlayerPrefs::GetInt("selectedGun", 0); }
void Data::SetSelectedGun(int num) { PlayerPrefs::SetInt("selectedGun", num); }
int Data::GetSelectedCharacter() { return PlayerPrefs::GetInt("selectedCharacter", 0); }
void Data::SetSelectedCharacter(int num) { PlayerPrefs::SetInt("selectedCharacter", num); }
int Data::GetSelectedVehicle() { return PlayerPrefs::GetInt("selectedVehicle", 0); }
void Data::SetSelectedVehicle(int num) { PlayerPrefs::SetInt("selectedVehicle", num); }

bool Data::GetAchivementPoint(int name) {
    return ArrayPrefs::GetBool(IndexedKey("pointAchivement", name), false);
}
void Data::SetAchivementPoint(int name, bool value) {
    ArrayPrefs::SetBool(IndexedKey("pointAchivement", name), value);
}
int Data::GetCalimAchivement() { return PlayerPrefs::GetInt("claimAchivement", 0); }
void Data::SetCalimAchivement(int num) { PlayerPrefs::SetInt("claimAchivement", num); }
// The name is the whole key, with no prefix, so it must differ from the fixed keys used here, such
// as "coins" or "Ammo".
float Data::GetAchievementProgressData(const std::string& name) { return PlayerPrefs::GetFloat(name, 0); }
void Data::SetAchievementProgressData(const std::string& name, float prograss) {
    PlayerPrefs::SetFloat(name, prograss);
}
bool Data::GetAchievemenClaim(const std::string& name) { return ArrayPrefs::GetBool(name, false); }
void Data::SetAchievemenClaim(const std::string& name, bool value) { ArrayPrefs::SetBool(name, value); }
int Data::GetUnlockLevelModeChase() { return PlayerPrefs::GetInt("UnlockLevelModeChase", 0); }
void Data::SetUnlockLevelModeChase(int Level) { PlayerPrefs::SetInt("UnlockLevelModeChase", Level); }

void Data::DeleteData() {
    PlayerPrefs::DeleteKey("coins");
    // Deleting the key bypasses SetCoins, so the event is raised by hand. The value is 0 because
    // that is what GetCoins returns for an absent key.
    CoinsChanged.Raise(0);
    PlayerPrefs::DeleteKey("Guns");
    PlayerPrefs::DeleteKey("PurchasedItem");
    PlayerPrefs::DeleteKey("Ammo");
}

// The pending writes of one purchase. It lives on Purchase's stack and a Grant only refers to it,
// so a Grant must not be kept after the callback returns.
struct Data::Grant::Changes {
    SettingsStore::Batch batch{SettingsStore::Global()};
    // The lists as this grant leaves them, so two additions to one list in a grant both stay.
    std::vector<std::pair<std::string, std::vector<int>>> lists;

    void Append(const char* key, const std::vector<int>& stored, int index) {
        auto it = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == key; });
        // Only the first addition to a key starts from the stored list; later ones build on the
        // copy here, as the store does not have them yet. From {0}, adding 2 and then 5 gives {0,
        // 2} and then {0, 2, 5}, and the last write holds both.
        if (it == lists.end()) it = lists.insert(lists.end(), {key, stored});
        // An index already in the list is neither added twice nor written. The purchase itself
        // goes on, and its price is still charged.
        if (std::find(it->second.begin(), it->second.end(), index) != it->second.end()) return;
        it->second.push_back(index);
        batch.SetIntArray(key, it->second);
    }
};

Data::Grant& Data::Grant::AddPurchasedGun(int index) {
    // The stored list brings its default along, so a first purchase of gun 2 writes {0, 2} and gun
    // 0 stays owned.
    changes_.Append("PurchasedGuns", GetPurchaseGunsList(), index);
    return *this;
}
Data::Grant& Data::Grant::AddPurchasedCharacter(int index) {
    changes_.Append("PurchasedCharacter", GetPurchaseCharacterList(), index);
    return *this;
}
Data::Grant& Data::Grant::AddPurchasedVehicle(int index) {
    changes_.Append("PurchasedVehicle", GetPurchaseVehicleList(), index);
    return *this;
}
Data::Grant& Data::Grant::AddPurchasedCar(int carNum) {
    changes_.Append("PurchasedCar", GetPurchaseCarList(), carNum);
    return *this;
}
Data::Grant& Data::Grant::SetGuns(int gunIndex) {
    changes_.batch.SetInt("Guns", gunIndex);
    return *this;
}
Data::Grant& Data::Grant::SetAmmo(int ammo) {
    changes_.batch.SetInt("Ammo", ammo);
    return *this;
}

bool Data::Purchase(int price, const std::function<void(Grant&)>& grant) {
    const int balance = GetCoins();
    // A price equal to the balance passes and leaves 0. A negative price is refused because
    // subtracting it would add coins.
    if (price < 0 || balance < price) return false;
    const int total = balance - price;
    {
        Grant::Changes changes;
        // The total is fixed before grant runs, so the callback should change items only: coins
        // set from inside it are not part of this sum.
        changes.batch.SetInt("coins", total);
        Grant g(changes);
        // An empty function is allowed; the price is then charged with nothing granted.
        if (grant) grant(g);
        changes.batch.Commit();
    }
    // A purchase is worth the wait for the disk: once it returns, the coins and the item are kept.
    SettingsStore::Global().Save();
    // SetCoins is not used here, since a separate write would split the coins from the item. The
    // event it would have raised is therefore raised here, once everything is stored.
    CoinsChanged.Raise(total);
    return true;
}
