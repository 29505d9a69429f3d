#pragma once
// The shared game state: one process-wide record through which the behaviours tell each other
// what is going on. Every field is public and static, read and written directly on the main thread.
// Initial values are applied once per process; loading a scene never resets them (owners clear the
// fields they own when they are created or started). Nothing here is persisted.
//
// Fields with an invariant name their writers beside them; a new writer keeps the invariant or
// goes through the writer named there.

class FieldVisitor;

struct GlobalConstant {
    // Mode, pause and run results
    static inline int Mode = 0;  // 0..7; MainMenu, GameController (6 on creation)
    // The mode the menu chose, kept by GameController's creation step before it sets Mode to 6; the
    // level set-up (LevelSetup) stages that mode's level from it. 6 is the open city.
    static inline int chosenMode = 6;
    static inline int currentLevel =
        0;  // a level index; MainMenu, LevelSelection, GameUI (btnNext, below the last)
    // With a modal panel paired with Time::timeScale 0; every resume sets the time scale back to 1.
    // GameUI, GamePlayStore, WatchVideoStore, Data_KTN (ammunition reward); PlayerCamera clears it
    static inline bool isPause = false;
    // One end of a run per scene: GameUI turns the first of these into its panel (game over wins).
    // isGameOver: HealthController, SwimmingController, Pool, TimerCountDown, TrafficDriver; cleared by
    // GameUI and SoundManger on start. isGameSuccess: the success points, BottleEffectController;
    // cleared by GameController on creation
    static inline bool isGameOver = false;
    static inline bool isGameSuccess = false;
    static inline bool isguide = false;
    static inline int playerRank = 0;
    static inline bool isWorngWay = false;
    static inline int totalKill = 0;
    static inline int targetKill = 0;
    static inline int totalBulletSM = 0;
    static inline float totalTime = 0;
    static inline int notificationCount =
        0;  // >= 0; AchievementUpdater +1, AchievementItem -1, AchievementManager
    // Hero status
    static inline float playerHealth = 100;  // 100 full, <= 0 dead (HealthController ends the run once)
    static inline float playerStamina = 0;   // GameUI only: the stamina bar's value, copied each frame
    static inline bool isFastRunnig = false;
    static inline bool isMoving = false;
    static inline bool isAttack = false;
    static inline float hitPower = 5;
    static inline float HpDecRatioEnemy = 100;
    static inline float HpDecRatioPlayer = 2;
    static inline bool isEnemyFight = false;
    static inline bool isStealthAttack = false;
    static inline int totalHaveKicks = 5;  // >= 0; FightController spends, WatchVideoStore adds 5
    static inline bool isSwmming = false;
    static inline bool isWalkOnWater = false;
    static inline bool isBicepEquipment = false;
    static inline bool isWeightEquipment = false;
    static inline bool isOnGunShopingPoint = false;
    static inline bool haveMiniGun = false;
    static inline bool isTagChanged = false;
    // Guns and shooting
    static inline bool isShootControlOn = false;
    static inline int CurrrentGun = 0;  // an index into the hero's guns; ThirdPersonUserControl, GunHanddle
    static inline bool isPistol = false;
    static inline bool isSwitchButtonPress = false;
    static inline bool isReloadingTime = false;
    // The first-shot delay: counted down only by the hero's control while fire is held, re-armed to
    // 0.8 by the gun handle while it is not; the launchers read it (Mode 3 sets it to -1).
    static inline float firtFireTime = 0.8f;
    static inline bool shootPos = false;
    static inline bool isFireing =
        false;  // raised by each launcher shot, cleared only by PlayerCamera's crosshair ray
    static inline bool isChangeControllToFire = false;
    // >= 0, one unit per shot. GameUI (1000 on creation, the stored or challenge rounds on start),
    // Data_KTN (video reward), Store, GamePlayStore, MiniGunPlayerController and the launchers
    static inline int ammoCount = 20;
    static inline bool isAmmoOut = false;  // raised by the guns, cleared by GameUI when it shows its panel
    static inline bool runOnFire = false;
    static inline bool policeManActive = false;
    // Vehicles
    // DriveVehicle alone: isOnBike and inCar describe the vehicle isOnVehicle is about
    static inline bool isOnVehicle = false;
    static inline bool inCar = false;
    static inline bool isOnBike = false;
    static inline bool isCarInWater = false;
    static inline bool isPowerShifting = false;
    static inline bool passengerInCar = false;
    // Economy and rewards
    // A run-time copy of the balance for screens that show it live; the balance itself is
    // Data::GetCoins and changes only through Data::SetCoins / Data::AddCoins. MainMenu and
    // ObjectSelection load it from there; DailyReward, the stores and counters add what they pay.
    static inline int money = 10000;
    // 1..6, the rows of Data_KTN's table: WatchVideoStore 1-4, MainMenu and ObjectSelection 5, GameUI 6
    static inline int watchVideo = 1;
    static inline bool isStoreWatch = false;  // ObjectSelection sets; ObjectSelection, WatchVideoStore clear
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
