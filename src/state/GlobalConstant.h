#pragma once
// The shared game state: one process-wide record through which the behaviours tell each other
// what is going on. Every field is public and static, read and written directly on the main thread.
// Initial values are applied once per process; loading a scene never resets them (owners clear the
// fields they own when they are created or started). Nothing here is persisted.

class FieldVisitor;

struct GlobalConstant {
    // Mode, pause and run results
    static inline int Mode = 0;
    static inline int currentLevel = 0;
    static inline bool isPause = false;
    static inline bool isGameOver = false;
    static inline bool isGameSuccess = false;
    static inline bool isguide = false;
    static inline int playerRank = 0;
    static inline bool isWorngWay = false;
    static inline int totalKill = 0;
    static inline int targetKill = 0;
    static inline int totalBulletSM = 0;
    static inline float totalTime = 0;
    static inline int notificationCount = 0;
    // Hero status
    static inline float playerHealth = 100;
    static inline float playerStamina = 0;
    static inline bool isFastRunnig = false;
    static inline bool isMoving = false;
    static inline bool isAttack = false;
    static inline float hitPower = 5;
    static inline float HpDecRatioEnemy = 100;
    static inline float HpDecRatioPlayer = 2;
    static inline bool isEnemyFight = false;
    static inline bool isStealthAttack = false;
    static inline int totalHaveKicks = 5;
    static inline bool isSwmming = false;
    static inline bool isWalkOnWater = false;
    static inline bool isBicepEquipment = false;
    static inline bool isWeightEquipment = false;
    static inline bool isOnGunShopingPoint = false;
    static inline bool haveMiniGun = false;
    static inline bool isTagChanged = false;
    // Guns and shooting
    static inline bool isShootControlOn = false;
    static inline int CurrrentGun = 0;
    static inline bool isPistol = false;
    static inline bool isSwitchButtonPress = false;
    static inline bool isReloadingTime = false;
    static inline float firtFireTime = 0.8f;
    static inline bool shootPos = false;
    static inline bool isFireing = false;
    static inline bool isChangeControllToFire = false;
    static inline int ammoCount = 20;
    static inline bool isAmmoOut = false;
    static inline bool runOnFire = false;
    static inline bool policeManActive = false;
    // Vehicles
    static inline bool isOnVehicle = false;
    static inline bool inCar = false;
    static inline bool isOnBike = false;
    static inline bool isCarInWater = false;
    static inline bool isPowerShifting = false;
    static inline bool passengerInCar = false;
    // Economy and rewards
    static inline int money = 10000;
    static inline int watchVideo = 1;
    static inline bool isStoreWatch = false;
    static inline bool isGunStor = false;
    // Written by their owners but read by nobody; kept so that those writes have a home
    static inline float enemyHealth = 100;
    static inline bool isbuyItem = false;
    static inline bool isHumanFireOnCar = false;
    static inline int currentKilledEnemy = 0;
    static inline int vehicleType = 0;

    // Every field by name, for the scenario runner and the debug tools.
    static void VisitFields(FieldVisitor& f);
    // Restores every initial value. For tests only: the game never calls it.
    static void ResetForTests();
};
