// The hero's health: death handled once, enemy blows only during a fight, health bags and money
// pickups through real trigger contacts, and the gun-shop flag that any exit clears.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "audio/SoundManger.h"
#include "missions/GameUI.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/SceneFile.h"
#include "platform/packages/HeadLookController.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "player/HealthController.h"
#include "player/ThirdPersonUserControl.h"
#include "state/Data.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "support/HudRig.h"
#include "support/TestTone.h"

namespace {

using G = GlobalConstant;

// The hero as the game builds it (capsule body on layer 10 with the mover, the control and the
// head look), the sound manager with its effects source, and the HUD's coin label.
class HealthControllerTest : public GameTest {
protected:
    HealthControllerTest() {
        Physics::gravity = Vector3::zero();  // the hero stands still in empty space
        SoundManger::Instance.Reset();
        GameUI::Instance.Reset();
        content.Write("prefabs/corpse.json", R"({"objects": [{"id": "c", "name": "Corpse"}]})");
        content.Write("prefabs/blood.json", R"({"objects": [{"id": "b", "name": "Blood"}]})");

        GameObject* smObject = GameObject::Create("SoundManger");
        sm = smObject->AddComponent<SoundManger>();
        GameObject* fxObject = GameObject::Create("Effects");
        fxObject->transform().SetParent(&smObject->transform());
        sm->tempSoundPlay = fxObject->AddComponent<AudioSource>();
        sm->tempSoundPlay->playOnAwake = false;
        sm->S_playerHitSound = hit.get();

        // The HUD itself stays switched off: only its Instance and coin label take part here.
        rigs::MakeHud().ui->SetEnabled(false);

        rigs::Hero rig = rigs::MakeHero();
        hero = rig.go;
        hero->layer = 10;
        body = rig.body;
        body->useGravity = false;
        body->constraints = RigidbodyConstraints::FreezeRotation;
        control = hero->AddComponent<ThirdPersonUserControl>();
        headLook = hero->AddComponent<HeadLookController>();
        GameObject* chest = GameObject::Create("Chest");
        chest->transform().SetParent(&hero->transform());
        chest->transform().SetLocalPosition({0, 1.3f, 0.1f});
        health = hero->AddComponent<HealthController>();
        health->deadTemplate = PrefabFromPath("prefabs/corpse.json");
        health->bloodparticle = PrefabFromPath("prefabs/blood.json");
        health->particlePos = &chest->transform();
        Step(1);  // every Start has run: full health
    }
    ~HealthControllerTest() override {
        SoundManger::Instance.Reset();
        GameUI::Instance.Reset();
    }

    // Frames of one 0.02 s physics step each.
    void Step(int n) { scope.Frames(n, 0.02f); }

    // A trigger volume around the hero's capsule (static: the hero's body makes the pair).
    GameObject* Volume(const std::string& name, const std::string& tag, const Vector3& at = {0, 1, 0}) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = {1, 2, 1};
        box->isTrigger = true;
        return go;
    }
    // Steps until something changes, at most `limit` steps; returns the steps taken.
    template <class F>
    int StepUntil(F changed, int limit = 10) {
        for (int i = 1; i <= limit; ++i) {
            Step(1);
            if (changed()) return i;
        }
        return -1;
    }
    std::string CoinLabel() const { return GameUI::Instance->panels.money->text; }

    ContentDir content;
    std::unique_ptr<AudioClip> hit = TestTone("hit", 0.2f);
    SoundManger* sm = nullptr;
    GameObject* hero = nullptr;
    Rigidbody* body = nullptr;
    ThirdPersonUserControl* control = nullptr;
    HeadLookController* headLook = nullptr;
    HealthController* health = nullptr;
};

TEST_F(HealthControllerTest, StartRestoresFullHealthWhateverTheSceneSays) {
    EXPECT_FLOAT_EQ(G::playerHealth, 100);
    EXPECT_FLOAT_EQ(health->HP, 100);
    EXPECT_EQ(health->controler.get(), control);
    EXPECT_EQ(health->soundManager.get(), sm);
    EXPECT_EQ(health->coins, (std::vector<int>{200, 300, 400}));
}

TEST_F(HealthControllerTest, BlowsTakingHealthBelowZeroInOneStepKillOnce) {
    G::isEnemyFight = true;
    G::playerHealth = 2;
    const Vector3 at{3, 0, -4};
    const Quaternion facing = Quaternion::Euler(0, 90, 0);
    body->MovePosition(at);
    body->MoveRotation(facing);
    Step(1);
    for (int i = 0; i < 3; ++i)
        Volume("Fist" + std::to_string(i), "EnemyfightingOrgan", at + Vector3(0, 1, 0));

    ASSERT_GT(StepUntil([&] { return G::isGameOver; }), 0);
    EXPECT_FLOAT_EQ(G::playerHealth, -1);  // all three blows landed in the same step
    EXPECT_FLOAT_EQ(health->HP, -1);
    EXPECT_TRUE(health->isDead);
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_FALSE(control->enabled());
    EXPECT_FALSE(headLook->enabled());
    ASSERT_EQ(CountNamed("Corpse"), 1);
    GameObject* corpse = nullptr;
    detail::ForEachGameObject(true, [&](GameObject& go) {
        if (go.name.rfind("Corpse", 0) == 0) corpse = &go;
        return corpse == nullptr;
    });
    EXPECT_EQ(corpse->transform().position(), at);
    EXPECT_EQ(corpse->transform().rotation(), facing);

    // Even a hero switched back on with health still gone is not killed a second time.
    hero->SetActive(true);
    G::playerHealth = -5;
    Step(5);
    EXPECT_EQ(CountNamed("Corpse"), 1);
    EXPECT_TRUE(hero->activeSelf());
}

TEST_F(HealthControllerTest, RecoverPlayerSwitchesTheHeroBackOnButDoesNotRevive) {
    G::playerHealth = 0;
    Step(1);
    ASSERT_TRUE(health->isDead);
    health->RecoverPlayer();
    EXPECT_TRUE(control->enabled());
    EXPECT_TRUE(hero->GetComponent<ThirdPersonCharacter>()->enabled());
    EXPECT_TRUE(hero->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_TRUE(health->isDead);
    EXPECT_FLOAT_EQ(G::playerHealth, 0);
}

TEST_F(HealthControllerTest, EnemyBlowCountsOnlyDuringAFight) {
    struct Case {
        bool fight;
        bool controllerEnabled;  // the rope powers switch it off; contacts still arrive
        float health;
        int sounds, logs, blood;
    } cases[] = {
        {false, true, 100, 0, 0, 0},
        {true, true, 99, 1, 1, 1},
        {true, false, 99, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fight " << c.fight << ", enabled " << c.controllerEnabled);
        G::playerHealth = 100;
        G::isEnemyFight = c.fight;
        health->SetEnabled(c.controllerEnabled);
        sm->tempSoundPlay->Stop();
        LogCapture log;
        Ref<GameObject> fist = Volume("Fist", "EnemyfightingOrgan");
        Step(3);
        EXPECT_FLOAT_EQ(G::playerHealth, c.health);
        EXPECT_EQ(sm->tempSoundPlay->oneShotCount(), c.sounds);
        EXPECT_EQ(log.Count("istriggerCall"), c.logs);
        EXPECT_EQ(CountNamed("Blood"), c.blood);
        Object::Destroy(fist.get());
        scope.Seconds(1.1f, 0.02f);
        EXPECT_EQ(CountNamed("Blood"), 0);  // the effect lives 1 s
    }
}

TEST_F(HealthControllerTest, HealthBagIsTakenOnlyBelowFullHealth) {
    struct Case {
        float health;
        bool consumed;
    } cases[] = {{100, false}, {99.9f, true}, {-0.5f, true}, {150, false}};
    health->SetEnabled(false);  // no death check: the bag alone decides
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "health " << c.health);
        G::playerHealth = c.health;
        Ref<GameObject> bag = Volume("Bag", "healthBag");
        Step(3);
        EXPECT_EQ(!bag, c.consumed);
        EXPECT_FLOAT_EQ(G::playerHealth, c.consumed ? 100 : c.health);
        if (bag) Object::Destroy(bag.get());
        Step(1);
    }
}

TEST_F(HealthControllerTest, TwoMoneyPickupsInOneStepEachPayTheirOwnDraw) {
    Data::SetCoins(1000);
    // The draws the two contacts will make from the seeded source, in order.
    Random::InitState(77);
    const int first = health->coins[Random::Range(0, 3)];
    const int second = health->coins[Random::Range(0, 3)];
    Random::InitState(77);
    Ref<GameObject> a = Volume("CashA", "money");
    Ref<GameObject> b = Volume("CashB", "money", {0, 1.2f, 0});

    ASSERT_GT(StepUntil([] { return Data::GetCoins() != 1000; }), 0);
    EXPECT_EQ(Data::GetCoins(), 1000 + first + second);
    EXPECT_EQ(CoinLabel(), std::to_string(1000 + first + second));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    Step(3);
    EXPECT_EQ(Data::GetCoins(), 1000 + first + second);  // each pickup pays once
}

TEST_F(HealthControllerTest, MoneyDrawsCoverEveryAmountAndNothingElse) {
    std::set<int> paid;
    for (int i = 0; i < 30; ++i) {
        const int before = Data::GetCoins();
        Volume("Cash", "money");
        Step(3);
        paid.insert(Data::GetCoins() - before);
    }
    EXPECT_EQ(paid, (std::set<int>{200, 300, 400}));
}

TEST_F(HealthControllerTest, LeavingAnyVolumeClearsTheShopFlagUntilTheNextStayInTheShop) {
    GameObject* shop = Volume("Shop", "GunShopingPoint");
    shop->GetComponent<BoxCollider>()->size = {4, 4, 4};
    GameObject* other = Volume("Street", "Untagged");
    Step(3);
    ASSERT_TRUE(G::isOnGunShopingPoint);

    other->GetComponent<BoxCollider>()->SetEnabled(false);  // an exit from a volume that is not the shop
    EXPECT_FALSE(G::isOnGunShopingPoint);
    Step(1);
    EXPECT_TRUE(G::isOnGunShopingPoint);

    // Walking out of the shop itself clears it for good.
    body->MovePosition({10, 0, 0});
    Step(3);
    EXPECT_FALSE(G::isOnGunShopingPoint);
}

// The game's own pickup, corpse and blood templates, with the project's layers and collision
// matrix, on a ground under gravity.
class HealthContentTest : public HealthControllerTest {
protected:
    HealthContentTest() {
        Assets::SetContentRoot(GP_SOURCE_DIR "/content");
        Project::Load();
        Physics::gravity = {0, -9.81f, 0};
        GameObject* ground = GameObject::Create("Ground");
        ground->layer = 8;
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
        problemsBefore = SceneLoadProblemCount();
    }
    ~HealthContentTest() override { Layers::ResetToDefaults(); }
    GameObject* Spawn(const char* path, const Vector3& at, const Quaternion& rot = Quaternion::identity()) {
        GameObject* go = Object::Instantiate(PrefabFromPath(path), at, rot);
        EXPECT_TRUE(go) << path;
        return go;
    }
    int problemsBefore = 0;
};

TEST_F(HealthContentTest, PickupTemplatesReachTheHeroAndGoAwayWhenTaken) {
    Data::SetCoins(0);
    G::playerHealth = 40;
    health->SetEnabled(false);
    Ref<GameObject> bag = Spawn("prefabs/health_bag.json", {0, 0, 0});
    Ref<GameObject> cash = Spawn("prefabs/money_pickup.json", {0, 0, 0.2f});
    Step(3);
    EXPECT_FLOAT_EQ(G::playerHealth, 100);
    EXPECT_GE(Data::GetCoins(), 200);
    EXPECT_FALSE(bag);
    EXPECT_FALSE(cash);
    EXPECT_EQ(SceneLoadProblemCount(), problemsBefore);
}

TEST_F(HealthContentTest, CorpseComesToRestLyingWhereTheHeroFell) {
    const Vector3 at{5, 0, 5};
    GameObject* corpse = Spawn("prefabs/hero_corpse.json", at, Quaternion::Euler(0, 30, 0));
    ASSERT_TRUE(corpse);
    EXPECT_EQ(SceneLoadProblemCount(), problemsBefore);
    scope.Seconds(3, 0.02f);
    const auto bodies = corpse->GetComponentsInChildren<Rigidbody>();
    ASSERT_GE(bodies.size(), 1u);
    for (Rigidbody* b : bodies) {
        SCOPED_TRACE(b->gameObject().name);
        const Vector3 p = b->transform().position();
        EXPECT_GT(p.y, 0.0f);  // on the ground, not through it
        EXPECT_LT(p.y, 0.4f);  // lying, not standing
        EXPECT_LT(Vector3::Distance(Vector3(p.x, 0, p.z), at), 1.2f);
        EXPECT_LT(b->velocity.magnitude(), 0.05f);
    }
}

TEST_F(HealthContentTest, BloodEffectIsAShortBurst) {
    GameObject* blood = Spawn("prefabs/blood_effect.json", {0, 1.3f, 0});
    ASSERT_TRUE(blood);
    auto* ps = blood->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    Step(2);
    EXPECT_GT(ps->particleCount(), 0);
    scope.Seconds(1.0f, 0.02f);  // the hit destroys it after 1 s; it has faded by then
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
