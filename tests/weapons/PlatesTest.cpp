// The plate-shooting game: the pool and its colours, the order plates go up in, what a hit pays and
// brings, the clock, and a shot of the first-person gun bringing a plate down through a real ray.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneFile.h"
#include "platform/packages/FirstPersonBody.h"
#include "platform/packages/GunCamera.h"
#include "platform/packages/HitScanGun.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "support/GameTest.h"
#include "weapons/PlateMovementController.h"
#include "weapons/PlatesSpawnController.h"

namespace {

// A fixture builds a small scene by hand and leaves the spawner inactive, so a test can change
// fields before Start() switches it on and steps one frame. The tests then bring plates down, by
// calling GetHitted directly or by firing a gun, and read the result from the pool, the static
// counter, the coins in Data and the labels. The spawner's instance pointer is static, so it
// outlives a test and the fixture's destructor resets it. The flight test at the end stands apart
// from the fixture: it loads the real plate prefab from the content folder.
struct ClockCase {
    float left;
    const char* text;
};

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, MinutesAsNeededAndTwoDigitSeconds) {
    EXPECT_EQ(PlatesSpawnController::ClockText(GetParam().left), GetParam().text);
}

// Seconds are cut, not rounded: 59.99 stays at 0:59, and 125.5 becomes 125, which is 2 * 60 + 5
// and reads 2:05. The 600 case shows that the minutes may take two digits.
INSTANTIATE_TEST_SUITE_P(Times, ClockTextTest,
                         ::testing::Values(ClockCase{65, "1:05"}, ClockCase{0, "0:00"},
                                           ClockCase{59.99f, "0:59"}, ClockCase{60, "1:00"},
                                           ClockCase{125.5f, "2:05"}, ClockCase{600, "10:00"},
                                           ClockCase{0.5f, "0:00"}));

class PlatesTest : public GameTest {
protected:
    PlatesTest() {
        // The template: a brown-paying plate with a disc that takes shots, kept inactive.
        templ = GameObject::Create("Plate");
        templ->SetActive(false);
        templ->AddComponent<PlateMovementController>();
        GameObject* disc = GameObject::Create("Disc");
        disc->transform().SetParent(&templ->transform(), false);
        disc->AddComponent<BoxCollider>()->size = {0.6f, 0.1f, 0.6f};
        disc->AddComponent<Rigidbody>()->isKinematic = true;
        // A material that is none of the three prize colours, so a test can tell a plate the
        // spawner left alone from one it coloured.
        disc->AddComponent<MeshRenderer>()->material = &plain;
        spawnerObj = GameObject::Create("PlatesSpawner");
        spawnerObj->SetActive(false);  // fields first, then its creation runs
        points = GameObject::Create("PlatesPt");
        // The height equals that of the gun camera in the shot test, so a level ray along z meets
        // a plate standing here.
        points->transform().SetPosition({0, 1.65f, 10});
        spawner = spawnerObj->AddComponent<PlatesSpawnController>();
        // The prefab is a live object here, not loaded data; the flight test fills the other field
        // instead.
        spawner->plate = Prefab{nullptr, templ};
        spawner->PlatesPt = &points->transform();
        spawner->gold = &gold;
        spawner->silver = &silver;
        spawner->brown = &brown;
        spawner->totalTime = 30;
        GameObject* canvas = GameObject::Create("Canvas");
        spawner->timeText = canvas->AddComponent<Text>();
        GameObject* cash = GameObject::Create("Cash");
        spawner->cashText = cash->AddComponent<Text>();
        icon = GameObject::Create("CashIcon");
        icon->SetActive(false);
        spawner->cashIcon = icon;
        complete = GameObject::Create("LevelComplete");
        complete->SetActive(false);
        spawner->levelComplete = complete;
    }
    // Without this the next test's spawner would find an instance already set and take itself for
    // a second one, which removes itself (see ASecondSpawnerRemovesItself).
    ~PlatesTest() override { PlatesSpawnController::instance = nullptr; }
    // Pool size, clock length and number of plates in the air must be set before this call, since
    // activation is what fills the pool.
    void Start() {
        spawnerObj->SetActive(true);
        scope.Frames(1);
    }
    // Indexes of the plates in the air, in pool order.
    std::vector<int> Flying() const {
        std::vector<int> out;
        for (size_t i = 0; i < spawner->elements.size(); ++i)
            if (spawner->elements[i]->gameObject().activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    PlateMovementController& Plate(int i) { return *spawner->elements[static_cast<size_t>(i)]; }
    // The true makes the search include inactive objects; pooled plates that are not flying are
    // inactive.
    static Material* Look(PlateMovementController& p) {
        return p.GetComponentInChildren<MeshRenderer>(true)->material.get();
    }

    // The fixture owns the materials and the tests compare them by address, so four blank ones are
    // enough.
    Material gold, silver, brown, plain;
    GameObject* templ;
    GameObject* spawnerObj;
    GameObject* points;
    GameObject* icon;
    GameObject* complete;
    PlatesSpawnController* spawner;
};

TEST_F(PlatesTest, TheFirstTenAreColouredByIndexAndTheRestKeepTheTemplate) {
    spawner->TotalInPool = 12;
    Start();
    ASSERT_EQ(spawner->elements.size(), 12u);
    // Indexes 0 to 9 repeat 2, 1, 0 (gold, silver, brown), so plate 9 is gold again. Plates 10 and
    // 11 break the pattern: they keep type 0 and the plain material.
    const int types[] = {2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 0, 0};
    Material* looks[] = {&gold, &silver, &brown, &gold, &silver, &brown,
                         &gold, &silver, &brown, &gold, &plain,  &plain};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Plate(i).plateType, types[i]) << "plate " << i;
        EXPECT_EQ(Look(Plate(i)), looks[i]) << "plate " << i;
        EXPECT_EQ(Plate(i).transform().parent(), &points->transform());
    }
    EXPECT_EQ(PlateMovementController::Reward(Plate(11).plateType), 5) << "pays like a brown plate";
    EXPECT_EQ(PlatesSpawnController::instance.get(), spawner);
}

TEST_F(PlatesTest, TheFirstHitBringsNoNewPlateAndEachLaterHitReplacesItself) {
    Data::SetCoins(100);
    GameObject* burst = GameObject::Create("GoldBurst");
    burst->SetActive(false);
    // Set on the template before Start(), because the pool's plates are made from it.
    templ->GetComponent<PlateMovementController>()->particleGold = Prefab{nullptr, burst};
    Start();
    EXPECT_EQ(Flying(), (std::vector<int>{0, 1}));
    EXPECT_EQ(PlatesSpawnController::currentActiveElements, 2);

    Plate(0).GetHitted();  // gold
    EXPECT_EQ(Flying(), (std::vector<int>{1})) << "the first hit brings no new plate";
    EXPECT_EQ(PlatesSpawnController::currentActiveElements, 1);
    // 100 coins to begin with plus 50 for gold.
    EXPECT_EQ(Data::GetCoins(), 150);
    EXPECT_EQ(GlobalConstant::money, 150);
    EXPECT_EQ(spawner->cashText->text, "150");
    EXPECT_TRUE(icon->activeSelf());
    // One is the inactive burst made above, the other the copy the hit spawned. That is why the
    // count falls back to 1 and not 0 once the copy is gone.
    EXPECT_EQ(CountNamed("GoldBurst"), 2) << "a gold plate bursts";
    scope.Seconds(0.6f);
    EXPECT_FALSE(icon->activeSelf()) << "the cash icon flashes for half a second";
    scope.Seconds(1.5f);
    EXPECT_EQ(CountNamed("GoldBurst"), 1) << "and the burst goes once it has played";

    Plate(1).GetHitted();  // silver: the first free plate in pool order goes up before it goes
    EXPECT_EQ(Flying(), (std::vector<int>{0}));
    // Plate 0 is still up while its replacement is chosen, so it is not free and the choice falls
    // on plate 1.
    Plate(0).GetHitted();
    EXPECT_EQ(Flying(), (std::vector<int>{1}));
    EXPECT_EQ(Data::GetCoins(), 150 + 20 + 50);
    EXPECT_EQ(PlatesSpawnController::currentActiveElements, 1);
}

TEST_F(PlatesTest, TheClockShowsMinutesAndSecondsAndCompletesOnceAtExpiry) {
    spawner->totalTime = 65.5f;
    Start();
    EXPECT_EQ(spawner->timeText->text, "1:05");
    // After one frame about 0.023 s are left, after two about 0.007 s, and the third takes the
    // clock past zero.
    spawner->timeLeft = 0.04f;  // two frames of 1/60 s left, the third runs out
    scope.Frames(2);
    EXPECT_EQ(spawner->timeText->text, "0:00");
    EXPECT_FALSE(complete->activeSelf());
    scope.Frames(1);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_TRUE(spawner->once);
    EXPECT_EQ(spawner->timeText->text, "0:00") << "the text keeps its last value";
    // Switched off by hand, so that a second completion would show by switching it on again.
    complete->SetActive(false);
    scope.Seconds(1);
    EXPECT_FALSE(complete->activeSelf()) << "once only";
    EXPECT_EQ(spawner->timeText->text, "0:00");
}

TEST_F(PlatesTest, ASecondSpawnerRemovesItself) {
    Start();
    GameObject* other = GameObject::Create("Other");
    auto* second = other->AddComponent<PlatesSpawnController>();
    second->plate = Prefab{nullptr, templ};
    // The frame lets the second spawner start up and remove its component; its object stays, which
    // is why it can still be asked below.
    scope.Frames(1);
    EXPECT_EQ(PlatesSpawnController::instance.get(), spawner);
    EXPECT_EQ(other->GetComponent<PlatesSpawnController>(), nullptr);
    EXPECT_EQ(spawner->elements.size(), 10u);
    EXPECT_EQ(Flying().size(), 2u);
}

TEST_F(PlatesTest, AShotOfTheFirstPersonGunBringsDownThePlateItHits) {
    // With one plate in the air it is plate 0, the gold one.
    spawner->nbrOfActiveAtATime = 1;
    Start();
    // Puts the disc exactly on its plate's origin, straight ahead of the camera.
    Plate(0).GetComponentInChildren<BoxCollider>()->transform().SetLocalPosition({0, 0, 0});
    // The player at the origin facing the plates, its gun camera at eye height.
    GameObject* player = GameObject::Create("Player");
    player->AddComponent<Rigidbody>()->isKinematic = true;
    player->AddComponent<FirstPersonBody>();
    GameObject* cam = GameObject::Create("GunCamera");
    cam->transform().SetParent(&player->transform(), false);
    cam->transform().SetLocalPosition({0, 1.65f, 0});
    cam->AddComponent<Camera>();
    cam->AddComponent<GunCamera>();
    GameObject* gunObj = GameObject::Create("Gun");
    gunObj->transform().SetParent(&cam->transform(), false);
    HitScanGun* gun = gunObj->AddComponent<HitScanGun>();
    Data::SetCoins(0);
    scope.Frames(3, 0.02f);  // a physics step sees the plate where it flies
    ASSERT_TRUE(gun->Fire());
    EXPECT_EQ(gun->hits, 1);
    EXPECT_FALSE(Plate(0).gameObject().activeSelf());
    EXPECT_EQ(Data::GetCoins(), 50) << "plate 0 is gold";
    EXPECT_TRUE(icon->activeSelf());
}

// The game's plate: each value of "Blend" flies the disc on its own loop, and its collider goes
// with it, so a shot finds the plate where it is seen.
TEST(PlateFlight, EachBlendFliesItsOwnLoopWithTheColliderAlong) {
    // Must come before LoadPrefabData, whose path is relative to this root.
    Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content");
    EngineScope scope;
    std::vector<GameObject*> plates;
    for (int i = 0; i < PlateMovementController::kPathCount; ++i) {
        GameObject* p = Object::Instantiate(Prefab{LoadPrefabData("prefabs/plate.json"), {}});
        ASSERT_NE(p, nullptr);
        // All plates share one spot, so any distance between their discs comes from the paths
        // alone.
        p->transform().SetPosition({0, 1.5f, 20});
        p->SetActive(true);
        // The controller's thresholds are the whole numbers from 0, so a whole value picks one
        // path with nothing mixed in.
        p->GetComponent<Animator>()->SetFloat("Blend", static_cast<float>(i));
        plates.push_back(p);
    }
    scope.Seconds(1.3f, 0.02f);
    std::vector<Vector3> at;
    for (GameObject* p : plates) {
        Transform& disc = p->GetComponentInChildren<BoxCollider>()->transform();
        ASSERT_EQ(disc.parent(), &p->transform()) << "the collider sits on the disc that flies";
        at.push_back(disc.position());
        EXPECT_GT(disc.localPosition().magnitude(), 1) << "off the spawner: it flies";
    }
    // Starting b at a + 1 compares a pair once and never a plate with itself.
    for (size_t a = 0; a < at.size(); ++a)
        for (size_t b = a + 1; b < at.size(); ++b)
            EXPECT_GT((at[a] - at[b]).magnitude(), 0.5f) << "paths " << a << " and " << b;
    for (size_t i = 0; i < at.size(); ++i) {
        RaycastHit hit;
        // The ray starts at z 0 level with the disc. The deepest path swings 6 either way of z 20,
        // so a reach of 40 covers them all.
        const Vector3 from{at[i].x, at[i].y, 0};
        // The collider is read only after the ray has hit something, which the && guarantees.
        EXPECT_TRUE(Physics::Raycast(from, Vector3::forward(), hit, 40) &&
                    hit.collider->GetComponentInParent<PlateMovementController>() ==
                        plates[i]->GetComponent<PlateMovementController>())
            << "path " << i;
    }
    Assets::Clear();
}

}  // namespace
