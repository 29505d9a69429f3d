// The hero's mini gun (hit-scan shots, clips, damage by tag) and the enemy gunner's mini gun (its
// bullet pool and reload rhythm).
#include <gtest/gtest.h>

#include <string>

#include "city/AICharacterControl.h"
#include "flow/GameController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/physics/BoxCollider.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "state/StatusInGame.h"
#include "support/GameTest.h"
#include "weapons/DummyBulletMove.h"
#include "weapons/MiniGunController.h"
#include "weapons/MiniGunPlayerController.h"

namespace {
using G = GlobalConstant;
constexpr float kStep = 0.02f;  // one physics step per frame, and with fireRate kStep one shot per step

class MiniGunTest : public GameTest {
protected:
    MiniGunTest() {
        GameObject* camObj = GameObject::Create("MainCamera");
        camObj->transform().SetPosition({0, 1.5f, 0});
        heroObj = GameObject::Create("Hero");
        heroObj->transform().SetPosition({0, 0, -1});
        hero = heroObj->AddComponent<ThirdPersonUserControl>();
        hero->SetEnabled(false);  // only its hand IK flag matters here
        hero->ikActive = true;
        anim = heroObj->AddComponent<Animator>();
        GameObject* gunObj = GameObject::Create("MiniGun");
        gunObj->transform().SetParent(&heroObj->transform(), false);
        flash = GameObject::Create("Flash");
        flash->transform().SetParent(&gunObj->transform(), false);
        flash->SetActive(false);
        bulletTemplate = GameObject::Create("TracerTemplate");
        bulletTemplate->AddComponent<DummyBulletMove>()->speed = 50;
        bulletTemplate->transform().SetPosition({0, -100, 0});  // the template stands aside

        gun = gunObj->AddComponent<MiniGunPlayerController>();
        gun->parent = hero;
        gun->mainCamera = &camObj->transform();
        gun->muzzleFlash = flash;
        gun->dummyBullet.source = bulletTemplate;
        gun->inaccuracy = 0;  // dead ahead, so the targets below are hit for sure
        gun->fireRate = kStep;
        gun->clipSize = 50;
        G::ammoCount = 100;
    }

    // A box straight ahead of the camera, tagged and with what the case gives it.
    GameObject* Target(const std::string& tag, float hp = -1, bool ai = false) {
        GameObject* t = GameObject::Create("Target" + tag);
        t->tag = tag;
        t->transform().SetPosition({0, 1.5f, 10});
        t->AddComponent<BoxCollider>()->size = {2, 2, 1};
        if (hp >= 0) t->AddComponent<StatusInGame>()->hp = hp;
        if (ai) t->AddComponent<AICharacterControl>()->SetEnabled(false);
        return t;
    }

    void Steps(int n) { scope.Frames(n, kStep); }
    // Holds the trigger for n physics steps, as the hero's control does.
    void Hold(int n, bool fire = true) {
        for (int k = 0; k < n; ++k) {
            gun->IsFire(fire);
            Steps(1);
        }
    }

    GameObject* heroObj;
    ThirdPersonUserControl* hero;
    Animator* anim;
    GameObject* flash;
    GameObject* bulletTemplate;
    MiniGunPlayerController* gun;
};

// ---- firing only while standing -----------------------------------------------------------------

struct StanceCase {
    const char* name;
    bool moving, sprinting, dead;
    bool fires;
};

class MiniGunStanceTest : public MiniGunTest, public ::testing::WithParamInterface<StanceCase> {};

TEST_P(MiniGunStanceTest, FiresOnlyWhileTheHeroStandsAndLives) {
    const StanceCase& c = GetParam();
    G::isMoving = c.moving;
    G::isFastRunnig = c.sprinting;
    if (c.dead) G::playerHealth = 0;
    Steps(1);
    Hold(10);
    EXPECT_EQ(G::ammoCount < 100, c.fires);
    EXPECT_EQ(flash->activeSelf(), c.fires);
    EXPECT_TRUE(anim->GetBool("IsMiniGunFire"));  // the pose follows the trigger either way
}

INSTANTIATE_TEST_SUITE_P(Cases, MiniGunStanceTest,
                         ::testing::Values(StanceCase{"Standing", false, false, false, true},
                                           StanceCase{"Walking", true, false, false, false},
                                           StanceCase{"Sprinting", false, true, false, false},
                                           StanceCase{"Dead", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniGunTest, StoppingResumesFireAndReleasingStillRaisesTheAlarm) {
    Steps(1);
    G::isMoving = true;
    Hold(10);
    EXPECT_EQ(G::ammoCount, 100);
    G::isMoving = false;
    Hold(5);
    EXPECT_EQ(G::ammoCount, 95);
    EXPECT_EQ(gun->clipBullet, 45);

    G::policeManActive = G::runOnFire = false;
    Hold(5, false);
    EXPECT_EQ(G::ammoCount, 95);
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_FALSE(anim->GetBool("IsMiniGunFire"));
    EXPECT_TRUE(G::policeManActive);
    EXPECT_TRUE(G::runOnFire);
}

// A pickup's trigger volume (the game's own templates) standing between the hero and a person is no
// cover: the rounds pass through it and hit the person behind.
class MiniGunThroughVolumeTest : public MiniGunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MiniGunThroughVolumeTest, RoundsPassThroughAPickupToThePersonBehind) {
    Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
    GameObject* volume = Object::Instantiate(Prefab{LoadPrefabData(GetParam()), {}});
    ASSERT_NE(volume, nullptr);
    volume->transform().SetPosition({0, 1.0f, 5});
    volume->transform().SetLocalScale({3, 3, 3});  // sure to stand across the line of fire
    GameObject* person = Target("Human", 100);
    Steps(2);
    Hold(3);
    EXPECT_LT(person->GetComponent<StatusInGame>()->hp, 100) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Pickups, MiniGunThroughVolumeTest,
                         ::testing::Values("prefabs/money_pickup.json", "prefabs/health_bag.json",
                                           "prefabs/road_coin.json", "prefabs/money_bag.json"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name = name.substr(name.find('/') + 1);
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

TEST_F(MiniGunTest, ItPutsOutOnlyTheFlashItLit) {
    // With the keyboard the hero's control pulses the same muzzle for the gun's launcher.
    Steps(1);
    flash->SetActive(true);
    Steps(3);
    EXPECT_TRUE(flash->activeSelf());
    Hold(3);
    Hold(1, false);
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(MiniGunTest, WithoutAmmunitionTheTriggerOnlyRaisesAmmoOut) {
    G::ammoCount = 0;
    Steps(1);
    Hold(5);
    EXPECT_TRUE(G::isAmmoOut);
    EXPECT_FALSE(gun->isFire);
    EXPECT_FALSE(anim->GetBool("IsMiniGunFire"));
    EXPECT_FALSE(G::policeManActive);
    EXPECT_EQ(G::ammoCount, 0);
}

// ---- clips and reloads ----------------------------------------------------------------------------

TEST_F(MiniGunTest, AnEmptyClipReloadsFor2p75sWithTheHandOffTheGun) {
    gun->clipSize = 5;
    Steps(1);  // start: a full clip of 5
    Hold(5);
    EXPECT_EQ(gun->clipBullet, 0);
    EXPECT_EQ(G::ammoCount, 95);
    EXPECT_FALSE(gun->isReloading);
    Hold(1);  // the next due shot finds the clip empty
    EXPECT_TRUE(gun->isReloading);
    EXPECT_FALSE(hero->ikActive);
    EXPECT_EQ(gun->clipBullet, 5);
    EXPECT_FALSE(flash->activeSelf());
    Hold(130);  // 2.6 s: still reloading, nothing fired
    EXPECT_TRUE(gun->isReloading);
    EXPECT_EQ(G::ammoCount, 95);
    Hold(10);  // past 2.75 s, two shots of the new clip
    EXPECT_FALSE(gun->isReloading);
    EXPECT_TRUE(hero->ikActive);
    EXPECT_LT(G::ammoCount, 95);
}

TEST_F(MiniGunTest, AGunPutAwayDuringItsReloadLeavesTheHandOffIt) {
    gun->clipSize = 1;
    Steps(1);
    Hold(2);
    ASSERT_TRUE(gun->isReloading);
    gun->gameObject().SetActive(false);  // back to fists
    Steps(150);
    EXPECT_FALSE(gun->isReloading);
    EXPECT_FALSE(hero->ikActive);
    EXPECT_FALSE(gun->isFire);
}

TEST_F(MiniGunTest, TheLastRoundsMakeAShortClipAndThenTheGunStopsWithoutReloading) {
    G::ammoCount = 3;
    Steps(1);
    EXPECT_EQ(gun->clipBullet, 3);
    Hold(20);
    EXPECT_EQ(G::ammoCount, 0);
    EXPECT_EQ(gun->clipBullet, 0);
    EXPECT_FALSE(gun->isReloading);
    EXPECT_TRUE(hero->ikActive);
}

// ---- what a shot does, by tag ---------------------------------------------------------------------

struct HitCase {
    const char* name;
    const char* tag;
    float hp;
    float hpAfterOneShot;
};

class MiniGunHitTest : public MiniGunTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MiniGunHitTest, OneShotTakesTheDamageOfTheTag) {
    const HitCase& c = GetParam();
    GameObject* t = Target(c.tag, c.hp);
    Steps(2);  // the collider is in the physics world
    Hold(1);
    EXPECT_FLOAT_EQ(t->GetComponent<StatusInGame>()->hp, c.hpAfterOneShot);
}

INSTANTIATE_TEST_SUITE_P(Cases, MiniGunHitTest,
                         ::testing::Values(HitCase{"VehicleAtTheThresholdDies", "Vehicle", 550, 0},
                                           HitCase{"VehicleJustAboveSurvives", "Vehicle", 551, 1},
                                           HitCase{"Robot", "Robot", 100, 45},
                                           HitCase{"Human", "Human", 100, 45},
                                           HitCase{"ScenerySpared", "Untagged", 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MiniGunTest, TheHerosOwnBodyInTheLineOfFireDoesNotStopTheShot) {
    // His fist (a trigger) and his arm (solid) right in front of the camera, over the shoulder.
    GameObject* fist = GameObject::Create("Fist");
    fist->transform().SetParent(&heroObj->transform(), false);
    fist->transform().SetPosition({0, 1.5f, 1});
    BoxCollider* fistVolume = fist->AddComponent<BoxCollider>();
    fistVolume->isTrigger = true;
    GameObject* arm = GameObject::Create("Arm");
    arm->transform().SetParent(&heroObj->transform(), false);
    arm->transform().SetPosition({0, 1.5f, 2});
    arm->AddComponent<BoxCollider>();
    GameObject* robot = Target("Robot", 100);
    Steps(2);
    Hold(1);
    EXPECT_FLOAT_EQ(robot->GetComponent<StatusInGame>()->hp, 45);
}

TEST_F(MiniGunTest, AHitRobotTurnsHostileEvenWithoutAHealthRecord) {
    GameObject* robot = Target("Robot", -1, true);
    AICharacterControl* ai = robot->GetComponent<AICharacterControl>();
    ai->charaterAction = CharacterAction::Other;
    Steps(2);
    Hold(1);
    EXPECT_TRUE(ai->activeEnemy);
    EXPECT_EQ(ai->charaterAction, CharacterAction::PoliceManStatic);
}

TEST_F(MiniGunTest, AHitPersonFleesTheGunfireAndABulletFliesFromTheFlashToTheHit) {
    GameObject* person = Target("Human", 100, true);
    AICharacterControl* ai = person->GetComponent<AICharacterControl>();
    ai->charaterAction = CharacterAction::PoliceMan;  // gunfire sends an officer after the hero
    Steps(2);
    Hold(1);
    EXPECT_TRUE(ai->isAttack);
    EXPECT_FALSE(ai->activeEnemy);  // a person flees or hunts by role; it is not made an enemy
    // The visual bullet starts at the flash and faces the hit point on the box's near face.
    GameObject* tracer = nullptr;
    detail::ForEachGameObject(true, [&](GameObject& go) {
        if (&go != bulletTemplate && go.GetComponent<DummyBulletMove>()) tracer = &go;
        return !tracer;
    });
    ASSERT_NE(tracer, nullptr);
    const Vector3 toHit = Vector3(0, 1.5f, 9.5f) - flash->transform().position();
    EXPECT_GT(Vector3::Dot(tracer->transform().forward(), toHit.normalized()), 0.999f);
}

// ---- the enemy gunner's mini gun ------------------------------------------------------------------

class EnemyMiniGunTest : public GameTest {
protected:
    EnemyMiniGunTest() {
        GameObject* heroObj = GameObject::Create("Hero");
        heroObj->transform().SetPosition({10, 0, 20});
        GameObject* forward = GameObject::Create("Forward");
        forward->transform().SetParent(&heroObj->transform(), false);
        forward->transform().SetLocalPosition({0, 1.2f, 0});
        GameObject* gcObj = GameObject::Create("GameController");
        gcObj->SetActive(false);
        GameController* gc = gcObj->AddComponent<GameController>();
        gc->MainPlayer = &heroObj->transform();
        GameController::Instance = gc;

        GameObject* gunner = GameObject::Create("Gunner");
        ai = gunner->AddComponent<AICharacterControl>();
        ai->SetEnabled(false);
        GameObject* gunObj = GameObject::Create("MiniGun");
        gunObj->transform().SetParent(&gunner->transform(), false);
        GameObject* spawn = GameObject::Create("SpawnPoint");
        spawn->transform().SetParent(&gunObj->transform(), false);
        spawn->transform().SetLocalPosition({0, 1.2f, 0.5f});
        flash = GameObject::Create("Flash");
        flash->transform().SetParent(&gunObj->transform(), false);
        flash->SetActive(false);
        bulletTemplate = GameObject::Create("EnemyTracerTemplate");
        bulletTemplate->AddComponent<DummyBulletMove>()->speed = 40;
        bulletTemplate->transform().SetPosition({0, -100, 0});

        gun = gunObj->AddComponent<MiniGunController>();
        gun->parent = ai;
        gun->bullet.source = bulletTemplate;
        gun->spawnPoint = &spawn->transform();
        gun->muzzleFlash = flash;
        gun->fireRate = kStep;  // one bullet per physics step
        gun->reloadTime = 100;
    }
    ~EnemyMiniGunTest() override { GameController::Instance = nullptr; }

    void Steps(int n) { scope.Frames(n, kStep); }

    AICharacterControl* ai;
    GameObject* flash;
    GameObject* bulletTemplate;
    MiniGunController* gun;
};

TEST_F(EnemyMiniGunTest, ItsPoolOfFortyBulletsIsUsedInTurnFromZeroTo38AndReused) {
    Steps(1);
    ASSERT_EQ(gun->genBullets.size(), 40u);
    for (auto& b : gun->genBullets) EXPECT_FALSE(b->activeSelf());
    Steps(5);
    EXPECT_FALSE(gun->genBullets[0]->activeSelf());  // idle until the gunner hunts the hero

    ai->activeEnemy = true;
    Steps(1);
    GameObject* first = gun->genBullets[0].get();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(flash->activeSelf());
    // Aimed at the hero's "Forward" from the spawn point.
    const Vector3 aim = (Vector3(10, 1.2f, 20) - gun->spawnPoint->position()).normalized();
    EXPECT_GT(Vector3::Dot(first->transform().forward(), aim), 0.999f);

    Steps(38);  // bullets 1..38
    EXPECT_EQ(gun->index, 0);
    EXPECT_TRUE(gun->genBullets[38]->activeSelf());
    EXPECT_FALSE(gun->genBullets[39]->activeSelf());  // the last one is never used
    const float farOut = first->transform().position().z;
    Steps(1);  // bullet 0 again, back at the muzzle
    EXPECT_EQ(gun->genBullets[0].get(), first);
    EXPECT_LT(first->transform().position().z, farOut - 10);
    EXPECT_NEAR((first->transform().position() - gun->spawnPoint->position()).magnitude(), 0, 1.0f);
}

TEST_F(EnemyMiniGunTest, ItPausesToReloadEveryReloadTimeAndFallsSilentWhenTheHeroDies) {
    gun->reloadTime = 0.5f;
    ai->activeEnemy = true;
    Steps(26);  // 0.52 s
    EXPECT_TRUE(gun->isReloading);
    EXPECT_FALSE(flash->activeSelf());
    const int at = gun->index;
    Steps(130);  // 2.6 s of the 2.75 s reload: no bullet
    EXPECT_EQ(gun->index, at);
    Steps(15);
    EXPECT_FALSE(gun->isReloading);
    EXPECT_NE(gun->index, at);

    G::playerHealth = 0;
    Steps(1);
    const int afterDeath = gun->index;
    Steps(20);
    EXPECT_EQ(gun->index, afterDeath);
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(EnemyMiniGunTest, ItsBulletsGoWithTheGun) {
    Steps(1);
    Ref<GameObject> b = gun->genBullets[5];
    Object::Destroy(&gun->gameObject());
    Steps(2);
    EXPECT_FALSE(b);
}

}  // namespace
