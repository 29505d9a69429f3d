// The gun system: launchers, controllers, the hero's gun handle, projectiles and the effects pool,
// in small scenes with real ray contacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManger.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenBatch.h"
#include "platform/render/Texture.h"
#include "player/PlayerCamera.h"
#include "player/ThirdPersonUserControl.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "support/TestTone.h"
#include "weapons/Damage.h"
#include "weapons/EffectsPool.h"
#include "weapons/GunHanddle.h"
#include "weapons/MiniGunPlayerController.h"
#include "weapons/MoverBullet.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {
using G = GlobalConstant;

// Base fixture for the gun tests. Gravity and controlMode are statics that outlive a test, so the
// constructor sets both to known values. With gravity at zero a projectile keeps its height on the
// way to its target; a test that needs falling bodies turns gravity on itself.
class GunSystemTest : public GameTest {
protected:
    GunSystemTest() {
        Physics::gravity = Vector3::zero();
        VehicleInputManager::controlMode = 1;
    }
    // Puts normal gravity back for whichever fixture runs next, since the static would otherwise
    // stay at zero.
    ~GunSystemTest() override { Physics::gravity = {0, -9.81f, 0}; }

    // A shooter with `guns` launchers under one controller.
    WeaponController* Shooter(const char* name, int guns, bool player, const Vector3& at = Vector3::zero()) {
        GameObject* root = GameObject::Create(name);
        root->transform().SetPosition(at);
        // The guns are built and parented before the controller is added. Callers index
        // WeaponLists straight after this call, without a frame in between, so the launchers have
        // to be there for the controller to find.
        for (int i = 0; i < guns; ++i) {
            GameObject* gun = GameObject::Create(std::string("Gun") + std::to_string(i));
            gun->transform().SetParent(&root->transform(), false);
            // The muzzle sits 1.2 up and 0.5 ahead of the root, which is why most targets below
            // stand at height 1.2, straight in its line.
            gun->transform().SetLocalPosition({0, 1.2f, 0.5f});
            WeaponLauncher* l = gun->AddComponent<WeaponLauncher>();
            l->isAIWeapon = !player;
            // Shots come at twice this value, so a gun made here fires at most once every 0.2 s.
            l->FireRate = 0.1f;
        }
        WeaponController* c = root->AddComponent<WeaponController>();
        c->isPlayer = player;
        return c;
    }

    // Calls Shoot on the launcher every frame for `seconds`, and the times its shots went off.
    std::vector<float> HoldFire(WeaponLauncher& l, float seconds) {
        std::vector<float> shots;
        const float end = Time::time + seconds;
        while (Time::time < end) {
            // A shot is recognised by nextFireTime moving. A call refused by the fire rate or by a
            // reload leaves it as it was, so the list holds real shots only, each stamped with the
            // time before the frame advances.
            const float before = l.nextFireTime;
            l.Shoot();
            if (l.nextFireTime != before) shots.push_back(Time::time);
            scope.Frames(1);
        }
        return shots;
    }
};

TEST_F(GunSystemTest, NoAmmunitionOnlyRaisesAmmoOutWhileEnemyGunsKeepFiring) {
    WeaponController* hero = Shooter("Hero", 1, true);
    WeaponController* enemy = Shooter("Enemy", 1, false, {0, 0, 10});
    WeaponLauncher& mine = *hero->WeaponLists[0];
    WeaponLauncher& theirs = *enemy->WeaponLists[0];
    G::ammoCount = 0;
    // The value goes back to kFirstShotDelay when the trigger is released, so a negative one
    // stands for a hold already past the delay. That leaves the empty ammoCount as the thing that
    // stops the shot.
    G::firtFireTime = -1;
    scope.Frames(30);
    mine.Shoot();
    EXPECT_TRUE(G::isAmmoOut);
    EXPECT_FALSE(G::isFireing);
    EXPECT_EQ(mine.Ammo, 10);
    EXPECT_FALSE(G::runOnFire);

    // The enemy's round comes out of its own magazine (10 to 9) and leaves the hero's shared
    // ammoCount alone. No Missile is set on this gun, so the health is lost through the shot
    // itself and not through a projectile's hit.
    theirs.Shoot();
    EXPECT_EQ(theirs.Ammo, 9);
    EXPECT_FLOAT_EQ(G::playerHealth, 100 - G::HpDecRatioPlayer);
    EXPECT_EQ(G::ammoCount, 0);
}

TEST_F(GunSystemTest, FirstShotWaitsForPointEightSecondsOfContinuousHold) {
    Data::SetPurchaseGunsList({0});
    rigs::Hero hero = rigs::MakeHero();
    hero.go->AddComponent<ThirdPersonUserControl>();
    GameObject* gun = GameObject::Create("Gun");
    gun->transform().SetParent(&hero.go->transform(), false);
    WeaponLauncher* launcher = gun->AddComponent<WeaponLauncher>();
    launcher->AmmoMax = launcher->Ammo = 100;
    WeaponController* weapons = hero.go->AddComponent<WeaponController>();
    weapons->isPlayer = true;
    GunHanddle* handle = hero.go->AddComponent<GunHanddle>();
    handle->weapon = weapons;
    scope.Frames(5);
    // Read after the five start frames, so whatever the components do to the count as they start
    // is already in it.
    const int ammo = G::ammoCount;

    // 0.5 s, released, 0.7 s: neither burst reaches 0.8 s.
    Input::SetKey(KeyCode::V, true);
    scope.Seconds(0.5f);
    Input::SetKey(KeyCode::V, false);
    scope.Frames(2);
    // Release puts the whole delay back. The two bursts add up to 0.5 + 0.7 = 1.2 s, so a timer
    // that merely paused between them would let a shot off during the second one.
    EXPECT_FLOAT_EQ(G::firtFireTime, GunHanddle::kFirstShotDelay);
    Input::SetKey(KeyCode::V, true);
    scope.Seconds(0.7f);
    EXPECT_EQ(G::ammoCount, ammo);
    EXPECT_FALSE(G::runOnFire);
    // Past 0.8 s of this hold the first shot goes off.
    scope.Seconds(0.15f);
    // This hold is now 0.7 + 0.15 = 0.85 s long, 0.05 s past the delay, which is room for one
    // round and no more.
    EXPECT_EQ(G::ammoCount, ammo - 1);
    EXPECT_TRUE(G::runOnFire);
    Input::SetKey(KeyCode::V, false);
}

TEST_F(GunSystemTest, TouchFireWithTheMiniGunFlagWaitsTheSameDelayAndThenFires) {
    // The city's bootstrap raises haveMiniGun: touch fire then takes the hero control's mini-gun
    // branch, which must still count the delay the launcher reads.
    Data::SetPurchaseGunsList({0});
    G::haveMiniGun = true;
    G::isShootControlOn = true;
    VehicleInputManager::controlMode = 2;
    rigs::Hero hero = rigs::MakeHero();
    hero.go->AddComponent<ThirdPersonUserControl>();
    GameObject* gun = GameObject::Create("Gun");
    gun->transform().SetParent(&hero.go->transform(), false);
    gun->AddComponent<WeaponLauncher>();
    WeaponController* weapons = hero.go->AddComponent<WeaponController>();
    weapons->isPlayer = true;
    hero.go->AddComponent<GunHanddle>()->weapon = weapons;
    scope.Frames(5);
    // Raised again after the start frames, so the press below finds shoot control on whatever
    // those frames did to the flag.
    G::isShootControlOn = true;
    const int ammo = G::ammoCount;
    Input::SetButton("Fire1", true);
    scope.Seconds(0.7f);
    EXPECT_EQ(G::ammoCount, ammo);
    scope.Seconds(0.15f);
    EXPECT_EQ(G::ammoCount, ammo - 1);
    Input::SetButton("Fire1", false);
    // The fixture's constructor sets mode 1 for its own tests; this line is for other fixtures,
    // which would inherit touch mode from the static.
    VehicleInputManager::controlMode = 1;
}

// The mini gun's model carries a launcher too (the keyboard's V fires it), and entering shoot
// control makes the first owned gun (a pistol here) the controller's current launcher while the
// hero's hand keeps the mini gun. On touch the one "Fire1" press fires the mini gun's own rounds
// only: every round spent is one of its shots, neither launcher fires. With the pistol in hand the
// same press fires the pistol.
TEST_F(GunSystemTest, TouchFireWithTheMiniGunInHandFiresOnlyTheMiniGun) {
    Data::SetPurchaseGunsList({0, 1});
    G::haveMiniGun = true;
    VehicleInputManager::controlMode = 2;
    rigs::Hero hero = rigs::MakeHero();
    auto* control = hero.go->AddComponent<ThirdPersonUserControl>();
    // The order matters: the position of a gun in GunsObjects is the number CurrrentGun selects,
    // so 0 is the pistol and 1 the mini gun.
    std::vector<WeaponLauncher*> launchers;
    for (const char* name : {"Pistol", "MiniGun"}) {
        GameObject* gun = GameObject::Create(name);
        gun->transform().SetParent(&hero.go->transform(), false);
        WeaponLauncher* l = gun->AddComponent<WeaponLauncher>();
        l->AmmoMax = l->Ammo = 100;
        // Doubled, this gives a shot every 0.05 s, quicker than the mini gun's 0.08 s. A launcher
        // that wrongly answered the press would soon show it in its Ammo.
        l->FireRate = 0.025f;
        launchers.push_back(l);
        control->GunsObjects.push_back(gun);
    }
    auto* mini = launchers[1]->gameObject().AddComponent<MiniGunPlayerController>();
    mini->parent = control;
    mini->fireRate = 0.08f;
    // At 0.08 s a shot, the 1.5 s press below spends at most about 19 rounds. The clip of 50
    // therefore never reloads, and 50 minus clipBullet is the exact number of shots.
    mini->clipSize = 50;
    WeaponController* weapons = hero.go->AddComponent<WeaponController>();
    weapons->isPlayer = true;
    auto* handle = hero.go->AddComponent<GunHanddle>();
    handle->weapon = weapons;
    G::ammoCount = 200;
    scope.Frames(5);
    // The setup depends on the two disagreeing: the controller's current launcher is the pistol,
    // while CurrrentGun below puts the mini gun in the hand.
    ASSERT_EQ(weapons->CurrentWeapon, 0);
    G::CurrrentGun = 1;  // the mini gun in hand
    G::isShootControlOn = true;
    ASSERT_TRUE(handle->HoldsMiniGun());

    Input::SetButton("Fire1", true);
    scope.Seconds(1.5f);
    Input::SetButton("Fire1", false);
    scope.Frames(2);
    const int shots = 50 - mini->clipBullet;
    // 1.5 / 0.08 is 18.75, and shots can go off only on whole steps, so 15 leaves some slack
    // without accepting a much slower gun.
    EXPECT_GE(shots, 15) << "the mini gun fired, every 0.08 s";
    EXPECT_EQ(G::ammoCount, 200 - shots) << "each round spent is one of the mini gun's";
    EXPECT_EQ(launchers[0]->Ammo, 100) << "the controller's current launcher did not fire";
    EXPECT_EQ(launchers[1]->Ammo, 100) << "nor the mini gun model's own";

    G::CurrrentGun = 0;  // the pistol in hand
    ASSERT_FALSE(handle->HoldsMiniGun());
    Input::SetButton("Fire1", true);
    // Long enough for the pistol's 0.8 s first-shot delay to run out and for shots to follow it.
    scope.Seconds(1.5f);
    Input::SetButton("Fire1", false);
    EXPECT_LT(launchers[0]->Ammo, 100);
    VehicleInputManager::controlMode = 1;
}

TEST_F(GunSystemTest, ModeThreeFiresAtOnce) {
    WeaponLauncher& l = *Shooter("Hero", 1, true)->WeaponLists[0];
    // Mode 3 drops the hold delay, so a single direct call to Shoot can fire. Later tests set it
    // for the same reason.
    G::Mode = 3;
    scope.Frames(10);  // past the first fire-rate mark
    l.Shoot();
    EXPECT_EQ(l.Ammo, 9);
}

TEST_F(GunSystemTest, TheHerosShotShakesTheCameraOffItsRestAndItSettlesBack) {
    WeaponController* hero = Shooter("Hero", 1, true);
    hero->gameObject().tag = "Player";
    WeaponLauncher& mine = *hero->WeaponLists[0];
    WeaponLauncher& theirs = *Shooter("Enemy", 1, false, {0, 0, 10})->WeaponLists[0];
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform().SetPosition({0, 0, -3});
    camObj->AddComponent<Camera>();
    PlayerCamera* cam = camObj->AddComponent<PlayerCamera>();
    // Short smoothing lets the orbit come to rest within the 3 s below, and lets the camera return
    // quickly after each shake.
    cam->smoothTime = cam->smoothRotate = 0.05f;
    G::Mode = 3;
    G::ammoCount = 1000;
    scope.Seconds(3);  // the orbit settles behind the still hero
    const Vector3 rest = camObj->transform().position();
    scope.Frames(1);
    // The camera must really be still before any case starts. The bound is the same 1e-4 that the
    // cases without a shake must keep, so leftover drift cannot pass for a shake.
    ASSERT_LT((camObj->transform().position() - rest).magnitude(), 1e-4f);

    struct Case {
        const char* what;
        WeaponLauncher* gun;
        Vector3 force;
        bool shakes;
    };
    // The cases share one camera and one rest position, so each has to leave the camera settled
    // for the next. The last one has a force set but comes from an enemy's gun, which must not
    // move the hero's view.
    const Case cases[] = {
        {"hero's gun with a shake", &mine, {0.05f, 0.05f, 0.05f}, true},
        {"hero's gun without one", &mine, Vector3::zero(), false},
        {"enemy's gun with a shake", &theirs, {0.05f, 0.05f, 0.05f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.gun->ShakeForce = c.force;
        const int ammo = c.gun->Ammo;
        c.gun->Shoot();
        // Proves that the shot went off. Without it, the two cases that expect a still camera
        // would also pass with a gun that had not fired.
        ASSERT_EQ(c.gun->Ammo, ammo - 1);
        // The largest offset over five frames is kept, because a single frame might catch the
        // camera close to its rest in the middle of a shake.
        float furthest = 0;
        for (int i = 0; i < 5; ++i) {
            scope.Frames(1);
            furthest = std::max(furthest, (camObj->transform().position() - rest).magnitude());
        }
        if (c.shakes)
            EXPECT_GT(furthest, 0.01f);
        else
            EXPECT_LT(furthest, 1e-4f);
        // Within a second the shake is gone and the camera is back where the orbit keeps it.
        scope.Seconds(1);
        EXPECT_LT((camObj->transform().position() - rest).magnitude(), 1e-3f);
        // Compared with exactly zero: the force has to be cleared in the end and not just fade
        // towards nothing.
        EXPECT_EQ(cam->shakeForce.sqrMagnitude(), 0.0f);
    }
}

// The hero's current gun with ShowCrosshair draws its texture where its muzzle aims: at the first
// thing ahead (not the shooter's own body), in top-left pixels.
TEST_F(GunSystemTest, ALaunchersCrosshairMarksWhereItsMuzzleAims) {
    Screen::SetSize(800, 600);
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    Camera* cam = camObj->AddComponent<Camera>();
    // The root at -1.2 plus the gun's local 1.2 puts the muzzle at height 0, level with the
    // camera, so aiming straight ahead lands on the middle of the screen.
    WeaponController* hero = Shooter("Hero", 1, true, {0, -1.2f, 0});  // the gun sits at the camera's eye
    // The box spans -1.5 to 1.5 in depth and -3.2 to 0.8 in height, so the muzzle at (0, 0, 0.5)
    // is inside it and the aiming ray starts within the shooter's own collider.
    hero->gameObject().AddComponent<BoxCollider>()->size = {1, 4, 3};  // his own body around the muzzle
    WeaponLauncher& gun = *hero->WeaponLists[0];
    WeaponLauncher& theirs = *Shooter("Enemy", 1, false, {0, -1.2f, 0})->WeaponLists[0];
    // A wall ahead, off the gun's axis by 1 m sideways: aimed at, the crosshair sits on the wall.
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0, 0, 10});
    wall->AddComponent<BoxCollider>()->size = {40, 40, 1};
    Texture mark(20, 10);
    scope.Frames(2);
    // The wall is 1 thick around z = 10, so its near face is at 9.5, and that is where the
    // aimed-at point lies.
    const Vector3 onWall = cam->WorldToScreenPoint({1, 0, 9.5f});

    struct Case {
        const char* what;
        WeaponLauncher* gun;
        bool show, active;
        float yaw;  // the gun turned about the vertical
        bool drawn;
        float x, y;  // expected centre, top-left pixels
    };
    // For the second case the muzzle at z = 0.5 looks at (1, 0, 9.5): 1 m sideways over 9 m ahead,
    // a yaw of about 6.3 degrees. WorldToScreenPoint counts y from the bottom, hence 600 -
    // onWall.y for top-left pixels.
    const Case cases[] = {
        {"straight ahead", &gun, true, true, 0, true, 400, 300},
        {"turned onto the wall's point", &gun, true, true, std::atan2(1.0f, 9.0f) * Mathf::Rad2Deg, true,
         onWall.x, 600 - onWall.y},
        {"ShowCrosshair off", &gun, false, true, 0, false, 0, 0},
        {"not the current gun", &gun, true, false, 0, false, 0, 0},
        {"an enemy's gun", &theirs, true, true, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.gun->ShowCrosshair = c.show;
        c.gun->OnActive = c.active;
        c.gun->CrosshairTexture = &mark;
        c.gun->transform().SetPosition({0, 0, 0.5f});
        c.gun->transform().SetRotation(Quaternion::Euler(0, c.yaw, 0));
        ScreenBatch batch;
        // OnGUI draws into whichever batch is current. The batch is a local of this loop, so it is
        // detached right after the call and no pointer to it outlives the pass.
        ScreenBatch::SetCurrent(&batch);
        c.gun->OnGUI();
        ScreenBatch::SetCurrent(nullptr);
        if (!c.drawn) {
            EXPECT_TRUE(batch.commands().empty());
            continue;
        }
        ASSERT_EQ(batch.commands().size(), 1u);
        EXPECT_EQ(batch.commands()[0].texture, &mark);
        // The drawn quad is measured by its bounding box. The extremes start inverted so that the
        // first vertex replaces all four.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& v : batch.vertices()) {
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        // The batch counts from the bottom left.
        EXPECT_NEAR((minX + maxX) / 2, c.x, 1.0f);
        EXPECT_NEAR(600 - (minY + maxY) / 2, c.y, 1.0f);
        // The texture is 20 wide and is drawn at its own pixel size, unscaled.
        EXPECT_NEAR(maxX - minX, 20, 0.01f);
    }
    // The screen size is shared state too, so it goes back for the tests that follow.
    Screen::SetSize(1280, 720);
}

TEST_F(GunSystemTest, FireRateSpacesShotsTwiceTheRateAndTheMagazineWaitsForItsReload) {
    WeaponController* c = Shooter("Hero", 1, true);
    WeaponLauncher& l = *c->WeaponLists[0];
    l.AmmoMax = l.Ammo = 10;
    l.ReloadTime = 2;
    G::Mode = 3;
    G::ammoCount = 1000;
    scope.Frames(2);
    // Ten rounds take 9 x 0.2 = 1.8 s and the reload 2 s, so the eleventh shot comes at about 3.8
    // s and 5 s is enough to see it.
    const std::vector<float> shots = HoldFire(l, 5);
    ASSERT_GE(shots.size(), 11u);
    // Stops at the gap before shots[9], the last round of the magazine. The next gap holds the
    // reload and is checked on its own.
    for (size_t i = 1; i < 10; ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.2f - 1e-4f) << "shot " << i;
    // Shoot is tried once per frame, so a shot can come late by up to a frame; a frame and a half
    // of 1/60 s is allowed.
    EXPECT_LE(shots[1] - shots[0], 0.2f + 1.5f / 60);
    EXPECT_GE(shots[10] - shots[9], 2.0f);
    // About 1.2 s remain after the reload, enough for some seven rounds of the new ten, so no
    // second reload has begun.
    EXPECT_FALSE(l.Reloading);
}

TEST_F(GunSystemTest, ReloadMirrorsIntoTheSharedFlagForTheHerosGunOnly) {
    WeaponLauncher& mine = *Shooter("Hero", 1, true)->WeaponLists[0];
    WeaponLauncher& theirs = *Shooter("Enemy", 1, false)->WeaponLists[0];
    mine.Ammo = 0;
    mine.ReloadTime = 1;
    scope.Frames(2);  // the controllers make them current
    EXPECT_TRUE(mine.Reloading);
    EXPECT_TRUE(G::isReloadingTime);
    scope.Seconds(1.05f);
    EXPECT_FALSE(mine.Reloading);
    EXPECT_FALSE(G::isReloadingTime);
    EXPECT_EQ(mine.Ammo, mine.AmmoMax);

    // The hero's reload has ended by now, so a raised shared flag could come only from the enemy's
    // gun.
    theirs.Ammo = 0;
    scope.Frames(2);
    EXPECT_TRUE(theirs.Reloading);
    EXPECT_FALSE(G::isReloadingTime);
}

// One way for the hero to be seated, with the health that a single enemy shot then costs him.
struct SeatCase {
    bool onVehicle, onBike;
    float loss;
};

class EnemyFireOnSeatedHero : public GunSystemTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(EnemyFireOnSeatedHero, TakesHealthUnlessInACar) {
    WeaponController* enemy = Shooter("Enemy", 1, false);
    G::isOnVehicle = GetParam().onVehicle;
    G::isOnBike = GetParam().onBike;
    scope.Frames(10);
    enemy->LaunchWeapon(0);
    EXPECT_FLOAT_EQ(G::playerHealth, 100 - GetParam().loss);
}

// On a bike both flags are set, and there he is hit as on foot. Only onVehicle without onBike, a
// car, protects him.
INSTANTIATE_TEST_SUITE_P(
    Seats, EnemyFireOnSeatedHero,
    ::testing::Values(SeatCase{false, false, 2}, SeatCase{true, false, 0}, SeatCase{true, true, 2}),
    [](const auto& info) {
        return std::string(!info.param.onVehicle ? "OnFoot" : info.param.onBike ? "OnABike" : "InACar");
    });

TEST_F(GunSystemTest, TheHerosTriggerFiresOnlyTheHerosGun) {
    WeaponController* hero = Shooter("Hero", 1, true);
    WeaponController* enemy = Shooter("Enemy", 1, false, {0, 0, 10});
    GameObject* inputObj = GameObject::Create("Input");
    VehicleInputManager* input = inputObj->AddComponent<VehicleInputManager>();
    G::Mode = 3;
    scope.Frames(10);
    input->shoot = true;
    scope.Frames(3);
    input->shoot = false;
    EXPECT_LT(hero->WeaponLists[0]->Ammo, 10);
    EXPECT_EQ(enemy->WeaponLists[0]->Ammo, 10);
    // Every enemy shot costs a hero on foot some health, so a full 100 confirms that the enemy's
    // gun stayed silent.
    EXPECT_FLOAT_EQ(G::playerHealth, 100);
}

TEST_F(GunSystemTest, SwitchingCyclesTheOwnedGunsAndStaysWithOne) {
    WeaponController* c = Shooter("Hero", 4, true);
    Data::SetPurchaseGunsList({0, 2, 3});
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        c->SwitchWeapon();
        seen.push_back(G::CurrrentGun);
    }
    // Starting from gun 0, the order follows the owned list, skips gun 1, which is not in it, and
    // wraps from 3 back to 0.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 0, 2}));
    EXPECT_TRUE(c->WeaponLists[2]->OnActive);
    EXPECT_FALSE(c->WeaponLists[0]->OnActive);

    Data::SetPurchaseGunsList({1});
    // The list has shrunk to one entry, so stor goes back to the start of it. Switching must then
    // settle on gun 1 and stay there, even though gun 2 was the current one.
    c->stor = 0;
    for (int i = 0; i < 3; ++i) {
        c->SwitchWeapon();
        EXPECT_EQ(G::CurrrentGun, 1);
    }
}

TEST_F(GunSystemTest, SwitchKeyAndWheelSwitchOncePerPress) {
    Data::SetPurchaseGunsList({0, 1, 2});
    WeaponController* c = Shooter("Hero", 3, true);
    GunHanddle* handle = c->gameObject().AddComponent<GunHanddle>();
    handle->weapon = c;
    G::isShootControlOn = true;
    scope.Frames(1);
    Input::SetButton("switchGun", true);
    scope.Frames(10);
    Input::SetButton("switchGun", false);
    scope.Frames(1);
    EXPECT_EQ(G::CurrrentGun, 1);
    EXPECT_TRUE(G::isSwitchButtonPress);
}

TEST_F(GunSystemTest, AGuideTextSilencesLaunchWeaponAndStopsTheLaunchers) {
    WeaponController* enemy = Shooter("Enemy", 1, false);
    WeaponLauncher& l = *enemy->WeaponLists[0];
    scope.Frames(10);
    G::isguide = true;
    enemy->LaunchWeapon(0);
    EXPECT_EQ(l.Ammo, 10);
    EXPECT_FLOAT_EQ(G::playerHealth, 100);
    // With the guide up, an empty magazine does not start its reload for as long as the text
    // stays. One frame after the flag drops the reload begins, so the pause loses nothing.
    l.Ammo = 0;
    scope.Seconds(2);
    EXPECT_FALSE(l.Reloading);
    G::isguide = false;
    scope.Frames(1);
    EXPECT_TRUE(l.Reloading);
}

// ---- projectiles and the pool ---------------------------------------------------------------

class ProjectileTest : public GunSystemTest {
protected:
    ProjectileTest() {
        GameObject* poolObj = GameObject::Create("EffectsPool");
        pool = poolObj->AddComponent<EffectsPool>();
        bullet = GameObject::Create("BulletTemplate");
        bullet->AddComponent<Damage>();
        // The template is only a source for copies. Kept inactive, it does not fly or hit anything
        // itself.
        bullet->SetActive(false);
        missile.source = bullet;
    }
    GameObject* Target(const char* tag, const Vector3& at) {
        GameObject* t = GameObject::Create(tag);
        t->tag = tag;
        t->transform().SetPosition(at);
        t->AddComponent<BoxCollider>()->size = {1, 2, 1};
        // The record starts at 100 hp, which the expected values below count down from.
        t->AddComponent<StatusInGame>();
        return t;
    }
    EffectsPool* pool;
    GameObject* bullet;
    Prefab missile;
};

TEST_F(ProjectileTest, EachShotSoundsOnceWhetherTheGunOrItsBulletsCarryTheSound) {
    SoundManger::Instance.Reset();
    std::unique_ptr<AudioClip> fire = TestTone("fire", 2), gunClip = TestTone("gun", 2);
    GameObject* soundObj = GameObject::Create("SoundManger");
    SoundManger* sound = soundObj->AddComponent<SoundManger>();
    sound->tempSoundPlay = soundObj->AddComponent<AudioSource>();
    // Neither source may play by itself, because the test counts one-shots on both.
    sound->tempSoundPlay->playOnAwake = false;
    sound->firesound = fire.get();
    // Added to the template before the first shot, so the copies made from it carry the component,
    // one per pellet.
    bullet->AddComponent<MoverBullet>();

    struct Case {
        const char* what;
        bool ownClip;
        int pellets;
    };
    const Case cases[] = {
        {"a gun with its own clip", true, 1},
        {"a gun without one", false, 1},
        {"a shotgun's pellets without one", false, 5},
        {"a shotgun's pellets with one", true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeaponLauncher& l = *Shooter("Enemy", 1, false, {0, 0, 10})->WeaponLists[0];
        l.Missile = missile;
        l.NumBullet = c.pellets;
        l.audioSource = l.gameObject().AddComponent<AudioSource>();
        l.audioSource->playOnAwake = false;
        if (c.ownClip) l.SoundGun = {gunClip.get()};
        scope.Frames(10);
        // Drops what the previous case left on the shared source, so the sum below is about this
        // case's shot alone.
        sound->tempSoundPlay->Stop();
        l.Shoot();
        scope.Frames(2);
        // The sum over both sources must be 1 even for five pellets. The next check tells which
        // source played it: the gun's when it has a clip, the manager's when it has none.
        EXPECT_EQ(l.audioSource->oneShotCount() + sound->tempSoundPlay->oneShotCount(), 1);
        EXPECT_EQ(l.audioSource->oneShotCount(), c.ownClip ? 1 : 0);
        l.gameObject().SetActive(false);
    }
    SoundManger::Instance.Reset();
}

TEST_F(ProjectileTest, FallingShellsComeToRestOnTheGroundOnly) {
    // The fixture turned gravity off, and shells need it to fall.
    Physics::gravity = {0, -9.81f, 0};
    struct Case {
        const char* what;
        int layer;
        bool trigger;
        bool lands;
    };
    const Case cases[] = {
        {"the street (Default)", 0, false, true},
        {"the Ground layer", 8, false, true},
        {"a character's layer", 15, false, false},
        {"a trigger volume", 0, true, false},
    };
    GameObject* shellTemplate = GameObject::Create("ShellTemplate");
    shellTemplate->SetActive(false);
    Prefab shell;
    shell.source = shellTemplate;
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grounds are 4 wide and stand 10 apart, so a shell of one case cannot come down on
        // the ground of another.
        x += 10;
        GameObject* ground = GameObject::Create("Ground");
        ground->layer = c.layer;
        // A box 1 high centred at -0.5 has its top at exactly 0, the height a landed shell must
        // show.
        ground->transform().SetPosition({x, -0.5f, 0});
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = {4, 1, 4};
        box->isTrigger = c.trigger;
        scope.Frames(2);
        // Thrown sideways and up from above the ground, as a gun ejects it.
        GameObject* copy =
            pool->Spawn(shell, {x, 1.2f, 0}, Quaternion::identity(), 10, {nullptr, {1, 1, 0}, true});
        ASSERT_NE(copy, nullptr);
        scope.Seconds(1.5f);
        const Vector3 at = copy->transform().position();
        if (c.lands) {
            EXPECT_NEAR(at.y, 0, 0.05f);
            EXPECT_LT(at.x - x, 1.5f);  // it stopped where it met the ground
            scope.Seconds(0.5f);
            // Exact equality on purpose: a landed shell is at rest and must not creep or jitter.
            EXPECT_EQ(copy->transform().position(), at);
        } else {
            // Falling freely for 1.5 s covers about 11 m, so a shell that was not stopped is far
            // below -3.
            EXPECT_LT(at.y, -3.0f);
        }
        pool->Return(*copy);
    }
}

// A seeker locks the nearest tagged object inside its cone (not a nearer one outside it, nor an
// untagged one) and its projectile curves onto it; the same gun without Seeker flies straight by.
TEST_F(ProjectileTest, ASeekerLocksTheNearestTargetInItsConeAndSteersOntoIt) {
    for (const bool seeker : {true, false}) {
        SCOPED_TRACE(seeker ? "seeker" : "plain gun");
        // The second pass is set up 100 m to the side, away from the targets that the first pass
        // leaves standing.
        const float x = seeker ? 0.0f : 100.0f;
        WeaponController* hero = Shooter("Hero", 1, true, {x, 0, 0});
        WeaponLauncher& l = *hero->WeaponLists[0];
        l.Missile = missile;
        l.ForceShoot = 40;
        l.Seeker = seeker;
        l.AimCone = 15;
        hero->TargetTag = {"Human"};  // the controller hands it to its guns on start
        l.OnActive = true;
        GameObject* inCone = Target("Human", {x + 3, 1.2f, 20});   // 8.5 degrees off, 20 m
        GameObject* outside = Target("Human", {x + 10, 1.2f, 5});  // nearer, 63 degrees off
        GameObject* untagged = Target("Wall", {x - 2, 1.2f, 8});   // nearer, in the cone, no tag
        untagged->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        G::Mode = 3;
        scope.Frames(10);
        // The lock is made during the frames before the shot, so it can be checked before anything
        // is fired.
        EXPECT_EQ(l.lockTarget.get(), seeker ? inCone : nullptr);
        l.Shoot();
        // At 40 m/s the projectile needs about half a second for the 20 m, so there is ample time
        // for the curved path, or for the plain shot to pass by.
        scope.Seconds(1.5f);
        EXPECT_FLOAT_EQ(inCone->GetComponent<StatusInGame>()->hp, seeker ? 90 : 100);
        EXPECT_FLOAT_EQ(outside->GetComponent<StatusInGame>()->hp, 100);
        hero->gameObject().SetActive(false);
    }
}

TEST_F(ProjectileTest, AShotDamagesByTagAndGoesBackToThePool) {
    WeaponController* hero = Shooter("Hero", 1, true);
    WeaponLauncher& l = *hero->WeaponLists[0];
    l.Missile = missile;
    // 200 m/s covers the 19 m from the muzzle to the target's near face in about 0.1 s, well
    // inside the 0.3 s waited below.
    l.ForceShoot = 200;
    GameObject* human = Target("Human", {0, 1.2f, 20});
    G::Mode = 3;
    scope.Frames(10);
    l.Shoot();
    ASSERT_EQ(pool->liveCount(), 1);
    scope.Seconds(0.3f);
    EXPECT_FLOAT_EQ(human->GetComponent<StatusInGame>()->hp, 90);
    EXPECT_EQ(pool->liveCount(), 0);

    // The next shot reuses the spent copy.
    const int copies = pool->copyCount();
    // Together with the 0.3 s above, this takes the gun past its 0.2 s spacing, so the second
    // Shoot is not refused.
    scope.Seconds(0.3f);
    l.Shoot();
    scope.Seconds(0.3f);
    EXPECT_EQ(pool->copyCount(), copies);
    EXPECT_FLOAT_EQ(human->GetComponent<StatusInGame>()->hp, 80);
}

TEST_F(ProjectileTest, EnemyProjectilesHurtTheHeroAndPassTheirShooter) {
    GameObject* hero = Target("Player", {0, 1.2f, 20});
    hero->layer = 10;
    WeaponController* enemy = Shooter("Enemy", 1, false);
    enemy->gameObject().AddComponent<BoxCollider>()->size = {3, 3, 3};  // the muzzle sits inside it
    WeaponLauncher& l = *enemy->WeaponLists[0];
    l.Missile = missile;
    l.ForceShoot = 200;
    l.AITargetFinder = hero;
    scope.Frames(10);
    enemy->LaunchWeapon(0);
    // Read before any frame runs, while the projectile has not moved yet. The health lost after
    // this point is therefore the projectile's hit alone.
    const float afterShot = G::playerHealth;  // the shot's own toll
    scope.Seconds(0.3f);
    EXPECT_NEAR(G::playerHealth, afterShot - Damage::kHeroHit, 1e-4f);
}

TEST_F(ProjectileTest, ABikeHitCostsTheHeroOnlyWhileHeRidesOne) {
    GameObject* bike = Target("Vehicle", {0, 1.2f, 10});
    bike->AddComponent<TrafficDriver>()->isBike = true;
    scope.Frames(2);
    for (bool riding : {false, true}) {
        G::isOnBike = riding;
        // Health is refilled on each pass, so the two results do not add up.
        G::playerHealth = 100;
        GameObject* shot = pool->Spawn(missile, {0, 1.2f, 0}, Quaternion::identity(), 0);
        // Spawned straight from the pool, with no launcher to set it going, the projectile needs
        // its velocity by hand. At 100 m/s it reaches the bike 10 m away in 0.1 s.
        shot->GetComponent<Damage>()->velocity = {0, 0, 100};
        scope.Seconds(0.3f);
        EXPECT_FLOAT_EQ(G::playerHealth, riding ? 100 - Damage::kBikeHit : 100) << "riding " << riding;
        // The bike's own record stays full either way; only the rider pays.
        EXPECT_FLOAT_EQ(bike->GetComponent<StatusInGame>()->hp, 100);
    }
}

TEST_F(ProjectileTest, PoliceProjectilesCountOnlyOnTriggers) {
    GameObject* solid = Target("Human", {0, 1.2f, 10});
    GameObject* volume = Target("Human", {2, 1.2f, 10});
    volume->GetComponent<BoxCollider>()->isTrigger = true;
    // The two shots fly side by side 2 m apart at targets 1 m wide, so each can meet only its own.
    auto fire = [&](const Vector3& from) {
        GameObject* shot = pool->Spawn(missile, from, Quaternion::identity(), 0);
        Damage* d = shot->GetComponent<Damage>();
        d->PoliceEnemy = true;
        d->velocity = {0, 0, 100};
        return d;
    };
    scope.Frames(2);
    fire({0, 1.2f, 0});
    fire({2, 1.2f, 0});
    scope.Seconds(0.3f);
    EXPECT_FLOAT_EQ(solid->GetComponent<StatusInGame>()->hp, 100);
    EXPECT_FLOAT_EQ(volume->GetComponent<StatusInGame>()->hp, 100 - G::HpDecRatioEnemy);
    // Both copies are back in the pool, including the one that did no damage.
    EXPECT_EQ(pool->liveCount(), 0);
}

}  // namespace
