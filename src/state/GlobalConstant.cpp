/*
 * Publishes the static game state to the debug tools and the tests. A start-up initialiser hands
 * StateRecord two functions: one walks the fields by name, the other puts the starting values
 * back. Both work on the same statics the game uses, so a walk reads the current values and a
 * reset shows at once to whoever reads a field next. A field added to the header needs a line in
 * both lists, since nothing here checks that they match.
 */
#include "state/GlobalConstant.h"

#include "platform/core/StateRecord.h"
#include "platform/core/TypeInfo.h"

// Each string repeats its field's spelling, odd ones such as `isWorngWay` included, because it is
// the key that lookups like `state.Mode` go by. Correcting a string here changes the name that
// tools must ask for.
void GlobalConstant::VisitFields(FieldVisitor& f) {
    f("Mode", Mode);
    f("chosenMode", chosenMode);
    f("currentLevel", currentLevel);
    f("isPause", isPause);
    f("isGameOver", isGameOver);
    f("isGameSuccess", isGameSuccess);
    f("isguide", isguide);
    f("playerRank", playerRank);
    f("isWorngWay", isWorngWay);
    f("totalKill", totalKill);
    f("targetKill", targetKill);
    f("totalBulletSM", totalBulletSM);
    f("totalTime", totalTime);
    f("notificationCount", notificationCount);
    f("playerHealth", playerHealth);
    f("playerStamina", playerStamina);
    f("isFastRunnig", isFastRunnig);
    f("isMoving", isMoving);
    f("isAttack", isAttack);
    f("hitPower", hitPower);
    f("HpDecRatioEnemy", HpDecRatioEnemy);
    f("HpDecRatioPlayer", HpDecRatioPlayer);
    f("isEnemyFight", isEnemyFight);
    f("isStealthAttack", isStealthAttack);
    f("totalHaveKicks", totalHaveKicks);
    f("isSwmming", isSwmming);
    f("isWalkOnWater", isWalkOnWater);
    f("isBicepEquipment", isBicepEquipment);
    f("isWeightEquipment", isWeightEquipment);
    f("isOnGunShopingPoint", isOnGunShopingPoint);
    f("haveMiniGun", haveMiniGun);
    f("isTagChanged", isTagChanged);
    f("isShootControlOn", isShootControlOn);
    f("CurrrentGun", CurrrentGun);
    f("isPistol", isPistol);
    f("isSwitchButtonPress", isSwitchButtonPress);
    f("isReloadingTime", isReloadingTime);
    f("firtFireTime", firtFireTime);
    f("shootPos", shootPos);
    f("isFireing", isFireing);
    f("isChangeControllToFire", isChangeControllToFire);
    f("ammoCount", ammoCount);
    f("isAmmoOut", isAmmoOut);
    f("runOnFire", runOnFire);
    f("policeManActive", policeManActive);
    f("isOnVehicle", isOnVehicle);
    f("inCar", inCar);
    f("isOnBike", isOnBike);
    f("isCarInWater", isCarInWater);
    f("isPowerShifting", isPowerShifting);
    f("passengerInCar", passengerInCar);
    f("money", money);
    f("watchVideo", watchVideo);
    f("isStoreWatch", isStoreWatch);
    f("isGunStor", isGunStor);
    f("enemyHealth", enemyHealth);
    f("isbuyItem", isbuyItem);
    f("isHumanFireOnCar", isHumanFireOnCar);
    f("currentKilledEnemy", currentKilledEnemy);
    f("vehicleType", vehicleType);
}

// Repeats by hand the initialisers in the header, so a default changed there must change here too;
// otherwise a test after a reset starts from another state than a fresh process. For example,
// ammoCount returns to 20 and chosenMode to 6, not to zero. Only these statics are written: the
// stored coin balance and Time::timeScale stay as they are.
void GlobalConstant::ResetForTests() {
    Mode = 0;
    chosenMode = 6;
    currentLevel = 0;
    isPause = false;
    isGameOver = false;
    isGameSuccess = false;
    isguide = false;
    playerRank = 0;
    isWorngWay = false;
    totalKill = 0;
    targetKill = 0;
    totalBulletSM = 0;
    totalTime = 0;
    notificationCount = 0;
    playerHealth = 100;
    playerStamina = 0;
    isFastRunnig = false;
    isMoving = false;
    isAttack = false;
    hitPower = 5;
    HpDecRatioEnemy = 100;
    HpDecRatioPlayer = 2;
    isEnemyFight = false;
    isStealthAttack = false;
    totalHaveKicks = 5;
    isSwmming = false;
    isWalkOnWater = false;
    isBicepEquipment = false;
    isWeightEquipment = false;
    isOnGunShopingPoint = false;
    haveMiniGun = false;
    isTagChanged = false;
    isShootControlOn = false;
    CurrrentGun = 0;
    isPistol = false;
    isSwitchButtonPress = false;
    isReloadingTime = false;
    firtFireTime = 0.8f;
    shootPos = false;
    isFireing = false;
    isChangeControllToFire = false;
    ammoCount = 20;
    isAmmoOut = false;
    runOnFire = false;
    policeManActive = false;
    isOnVehicle = false;
    inCar = false;
    isOnBike = false;
    isCarInWater = false;
    isPowerShifting = false;
    passengerInCar = false;
    money = 10000;
    watchVideo = 1;
    isStoreWatch = false;
    isGunStor = false;
    enemyHealth = 100;
    isbuyItem = false;
    isHumanFireOnCar = false;
    currentKilledEnemy = 0;
    vehicleType = 0;
}

namespace {
// Registered at start-up so that `print state.Mode` works in every run.
const bool registered = [] {
    // The bool exists so that its initialiser runs this registration during static initialisation.
    // The fields have constant initialisers, so they already hold their values by then.
    StateRecord::Register("GlobalConstant", [](FieldVisitor& f) { GlobalConstant::VisitFields(f); });
    StateRecord::SetReset(&GlobalConstant::ResetForTests);
    return true;
}();
}  // namespace
