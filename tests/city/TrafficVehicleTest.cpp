// The traffic vehicle's damage and contacts in small scenes built here: smoke, fire and the burn-out,
// the explosion by who drives (counted and removed, only marked, or the hero's car ending the run),
// kicks and blasts through real trigger contacts, crashes of the hero's car through real collisions,
// coins, the stunt end and the brake near the hero. Every frame is one 0.02 s physics step.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "audio/SoundManger.h"
#include "city/TrafficVehicle.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/GameUI.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/TrafficManager.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/FightController.h"
#include "state/StatusInGame.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HudRig.h"
#include "support/TestTone.h"

namespace {
using G = GlobalConstant;
// Frame length handed to the scope throughout. Tests that wait in seconds convert them to a number
// of these steps.
constexpr float kStep = 0.02f;

// The fixture builds a car from parts and, where a test needs it, a small city around it: a hero,
// the traffic manager, level counters and a sound source. Tests mostly set the health record
// directly or let real contacts change it, step frames, and then read the effect objects, the
// counters and the global flags. The helpers work on the car made last, through the raw pointers
// the fixture keeps, so those pointers must not be read once that car has been removed.
class TrafficVehicleTest : public GameTest {
protected:
    TrafficVehicleTest() {
        Physics::gravity = Vector3::zero();
        GameController::Instance.Reset();
        // An explosion template, kept off like a prefab: its copies are what the cars spawn.
        explosionTemplate = GameObject::Create("Explosion");
        explosionTemplate->SetActive(false);
    }
    // City() points the static instance at a controller of this test's scene, and the stunt test
    // slows the clock. Both are static and would reach into the next test.
    ~TrafficVehicleTest() override {
        GameController::Instance.Reset();
        Time::timeScale = 1;
    }

    // A car as the prefabs build it: body, health record, the game's behaviour and the package's
    // driver, with its effect objects (inactive) and a handle trigger volume.
    GameObject* Car(const Vector3& at, VehicleStatus who = VehicleStatus::AI, float hp = 1200,
                    bool withStatus = true) {
        GameObject* go = GameObject::Create("Car");
        go->tag = "Vehicle";
        go->layer = 16;
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = {1.8f, 0.8f, 4.2f};
        // The members body, status, driver and vehicle are overwritten by each call. Without a
        // health record, status keeps its former value, which is null in a fresh fixture.
        body = go->AddComponent<Rigidbody>();
        body->mass = 1200;
        if (withStatus) {
            status = go->AddComponent<StatusInGame>();
            status->hp = hp;
        }
        driver = go->AddComponent<TrafficDriver>();
        driver->vehicleStatus = who;
        // The children sit at the car's own origin unless moved, which is why the destroy test can
        // expect the wreck exactly where the car stood.
        auto child = [&](const std::string& name, bool active) {
            GameObject* c = GameObject::Create(name);
            c->transform().SetParent(&go->transform(), false);
            c->SetActive(active);
            return c;
        };
        GameObject* handle = child("HandleTrigger", true);
        handle->layer = 18;
        // With a width of 1.2 the volume covers x from -2.1 to -0.9, so it begins where the body's
        // side ends. Someone standing at x = -1.5 is inside the trigger without touching the car.
        handle->transform().SetLocalPosition({-1.5f, 0, 0});
        auto* volume = handle->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {1.2f, 1.8f, 2};
        vehicle = go->AddComponent<TrafficVehicle>();
        vehicle->Smoke = child("Smoke", false);
        vehicle->fire = child("Fire", false);
        vehicle->carBody = child("CarBody", true);
        vehicle->explosionCarObj = child("BurntBody", false);
        // The spawned copies bear the template's name, so CountNamed("Explosion") is 1 before any
        // blast, and the tests subtract that one.
        vehicle->explosion = Prefab{nullptr, explosionTemplate};
        driver->LastCamera = child("LastCamera", false);
        return go;
    }
    GameObject* CameraAt(const Vector3& at) {
        GameObject* go = GameObject::Create("Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition(at);
        go->AddComponent<Camera>();
        return go;
    }
    // The bootstrap as the vehicle sees it (kept off: only its references take part), the hero, the
    // traffic manager with the follow camera on, and the level's counters.
    void City() {
        // The instance is set by hand here, because the controller's object is switched off from
        // the start.
        GameObject* boot = GameObject::Create("GameController");
        boot->SetActive(false);
        gc = boot->AddComponent<GameController>();
        GameController::Instance = gc;
        hero = GameObject::Create("Hero");
        hero->tag = "Player";
        // Far behind the cars, so that the hero takes part in no contact unless a test moves him.
        hero->transform().SetPosition({0, 0, -30});
        gc->playerObj = hero;
        gc->MainPlayer = &hero->transform();
        GameObject* traffic = GameObject::Create("TrafficManager");
        auto* manager = traffic->AddComponent<TrafficManager>();
        GameObject* follow = GameObject::Create("VehicleCamera");
        follow->AddComponent<Camera>();
        manager->vehicleCamera = follow->AddComponent<VehicleCamera>();
        level = GameObject::Create("Level")->AddComponent<LevelHandler>();
        GameObject* sound = GameObject::Create("SoundManger");
        auto* sounds = sound->AddComponent<SoundManger>();
        GameObject* source = GameObject::Create("Effects");
        source->transform().SetParent(&sound->transform());
        effects = source->AddComponent<AudioSource>();
        // The source must not start by itself: the tests count the one-shots played on it.
        effects->playOnAwake = false;
        sounds->tempSoundPlay = effects;
        // The clip is only lent. The fixture's boom member owns it and has to live as long as the
        // sound manager may play it.
        sounds->RobotDeadsound = boom.get();
    }
    // A static box the car can run into.
    GameObject* Wall(const std::string& tag, const Vector3& at) {
        GameObject* w = GameObject::Create("Wall");
        w->tag = tag;
        w->transform().SetPosition(at);
        w->AddComponent<BoxCollider>()->size = {10, 4, 1};
        return w;
    }
    // Sends the car at 8 m/s into whatever stands 6 m ahead of its start until it touches (its health
    // changes) or a second has passed, then puts it back: one contact.
    void RunInto(const Vector3& start) {
        // The caller must have built a car with a health record, since the loop below watches
        // status->hp.
        body->transform().SetPosition(start);
        body->velocity = {0, 0, 8};
        const float hp = status->hp;
        // At 8 m/s a step covers 0.16 m. From z = 0 the front at 2.1 has 3.4 m to go to a wall
        // face at 5.5, about 22 of the 50 steps. Where no damage is due, the loop runs its full
        // second, which still includes the impact.
        for (int i = 0; i < 50 && status->hp == hp; ++i) scope.Frames(1, kStep);
        body->velocity = Vector3::zero();
        // Moving the car back and stepping once separates it from the wall, so the next run makes
        // a new contact instead of continuing the old one.
        body->transform().SetPosition(start);
        scope.Frames(1, kStep);
    }
    float Seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame. Plain truncation could lose one when the
        // division comes out just under a whole number: 3.8 s has to give 190 frames.
        scope.Frames(static_cast<int>(s / kStep + 0.5f), kStep);
        return s;
    }
    // An object counts as gone as soon as its destruction is pending, so a test need not step
    // another frame after the explosion.
    bool Gone(const Ref<GameObject>& go) { return !go || go->destroyPending(); }

    std::unique_ptr<AudioClip> boom = TestTone("boom", 1);
    AudioSource* effects = nullptr;
    GameObject* explosionTemplate = nullptr;
    Rigidbody* body = nullptr;
    StatusInGame* status = nullptr;
    TrafficDriver* driver = nullptr;
    TrafficVehicle* vehicle = nullptr;
    GameController* gc = nullptr;
    GameObject* hero = nullptr;
    LevelHandler* level = nullptr;
};

// ---- smoke, fire, burn-out ------------------------------------------------------------------------

TEST_F(TrafficVehicleTest, SmokesAt25_BurnsAt15_AndExplodes7sAfterCatchingFireWithoutFurtherHits) {
    City();
    // A Ref can still be asked after the object has been destroyed, which a raw pointer cannot.
    Ref<GameObject> car = Car({0, 0, 0}, VehicleStatus::AI, 1200);
    scope.Frames(2, kStep);
    EXPECT_FALSE(vehicle->Smoke->activeSelf()) << "intact above 1000";

    // Below the smoke limit but above the fire limit, so only the first of the two effects may
    // come on.
    status->hp = 25;
    scope.Frames(1, kStep);
    EXPECT_TRUE(vehicle->Smoke->activeSelf());
    EXPECT_TRUE(vehicle->isSmoke);
    EXPECT_FALSE(vehicle->fire->activeSelf());

    status->hp = 15;
    scope.Frames(1, kStep);
    EXPECT_TRUE(vehicle->fire->activeSelf());
    EXPECT_TRUE(vehicle->Smoke->activeSelf()) << "the smoke stays on while it burns";
    // A later hit while burning does not push the burn-out back.
    Seconds(3);
    status->hp = 12;
    Seconds(3.8f);
    EXPECT_FALSE(Gone(car)) << "still burning 6.8 s after catching fire";
    EXPECT_EQ(CountNamed("Explosion"), 1) << "only the template";
    // The waits add up to 7.2 s since the fire began, past the 7 s mark. Had the hit at 3 s
    // restarted the burn-out, the car would last until 10 s.
    Seconds(0.4f);
    EXPECT_TRUE(Gone(car)) << "burnt out and exploded 7 s after catching fire";
    EXPECT_EQ(level->currentCarDestroy, 1);
}

TEST_F(TrafficVehicleTest, StraightFromIntactToBurningTheSmokeStaysOff) {
    Car({0, 0, 0}, VehicleStatus::EmptyOff, 1200);
    scope.Frames(1, kStep);
    // The drop from 1200 to 10 happens between two frames, so no frame ever sees a health value in
    // the smoking range.
    status->hp = 10;
    scope.Frames(1, kStep);
    EXPECT_FALSE(vehicle->Smoke->activeSelf());
    EXPECT_FALSE(vehicle->isSmoke);
    EXPECT_TRUE(vehicle->fire->activeSelf());
}

TEST_F(TrafficVehicleTest, ABikeNeverSmokesBurnsOrExplodes) {
    City();
    Ref<GameObject> bike = Car({0, 0, 0}, VehicleStatus::EmptyOn, 100);
    // Set before the first frame, so the vehicle never updates as an ordinary car.
    driver->isBike = true;
    for (float hp : {500.0f, 15.0f, 0.0f, -3000.0f}) {
        status->hp = hp;
        // Each value is held for 8 s, longer than the 7 s a burning car takes to explode, so a
        // burn-out started by any of them would show.
        Seconds(8);
        SCOPED_TRACE(hp);
        EXPECT_FALSE(vehicle->Smoke->activeSelf());
        EXPECT_FALSE(vehicle->fire->activeSelf());
        EXPECT_FALSE(vehicle->isExplosion);
        EXPECT_FALSE(Gone(bike));
        EXPECT_EQ(effects->oneShotCount(), 0);
    }
    EXPECT_FLOAT_EQ(status->hp, -3000) << "no burn-out either";
    EXPECT_EQ(level->currentCarDestroy, 0);
    EXPECT_EQ(CountNamed("Explosion"), 1);
}

// ---- the explosion by who drives -------------------------------------------------------------------

struct DestroyCase {
    const char* name;
    VehicleStatus who;
    bool heroDrivesAnother;  // the hero sits in some other vehicle meanwhile
    bool removed;            // counted, effect, wreck, removed; else only marked
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }

class TrafficVehicleDestroyed : public TrafficVehicleTest,
                                public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(TrafficVehicleDestroyed, CountedAndRemovedOrOnlyMarked) {
    const DestroyCase& c = GetParam();
    City();
    // These flags say that the hero is driving, while the car under test has a status other than
    // Player. The result must follow the car's own status, not the flags.
    G::isOnVehicle = c.heroDrivesAnother;
    G::inCar = c.heroDrivesAnother;
    Ref<GameObject> car = Car({5, 0, 0}, c.who, 1200);
    // Taken before the explosion, because vehicle and driver point into the car and may not be
    // read after its removal. Further down, vehicle is used only in the branch where the car
    // stays.
    Ref<GameObject> wreck = vehicle->explosionCarObj;
    Ref<GameObject> lastCamera = driver->LastCamera;
    scope.Frames(1, kStep);
    // Opened after the first frame, so that it covers the frame of the explosion and what follows.
    LogCapture log;

    status->hp = 0;
    scope.Frames(1, kStep);
    EXPECT_EQ(effects->oneShotCount(), 1) << "RobotDead, however the car goes";
    EXPECT_EQ(Gone(car), c.removed);
    EXPECT_EQ(level->currentCarDestroy, c.removed ? 1 : 0);
    EXPECT_EQ(log.Count("currentCarDestroy :: 1"), c.removed ? 1 : 0);
    EXPECT_EQ(CountNamed("Explosion") - 1, c.removed ? 1 : 0);
    ASSERT_TRUE(wreck);
    EXPECT_EQ(wreck->activeSelf(), c.removed);
    if (c.removed) {
        // A wreck still parented to the car would be destroyed along with it, so it has to be
        // detached first.
        EXPECT_EQ(wreck->transform().parent(), nullptr) << "the wreck stays where the car was";
        EXPECT_TRUE(wreck->transform().position() == Vector3(5, 0, 0));
    } else {
        EXPECT_TRUE(vehicle->isExplosion);
    }
    // Nobody's run ends for a traffic car, whether the hero walks or drives meanwhile.
    Seconds(3);
    EXPECT_FALSE(G::isGameOver);
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_TRUE(TrafficManager::Instance->vehicleCamera->enabled());
    // The camera object is a child of the car. When the car is removed this Ref is empty, and
    // there is nothing left to check.
    if (lastCamera) {
        EXPECT_FALSE(lastCamera->activeSelf());
    }
    // Health is still 0 in these later frames, so a marked or removed car that exploded again
    // would raise the counter.
    EXPECT_EQ(level->currentCarDestroy, c.removed ? 1 : 0) << "once";
    if (c.removed) {
        // Three seconds have already passed since the explosion, so a full lifetime on top is
        // certainly enough.
        Seconds(TrafficVehicle::kWreckLifetime);
        EXPECT_TRUE(Gone(wreck)) << "the wreck goes in the end";
    }
}

// The last argument turns each case's name into the test's suffix, so the names must be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ByWhoDrives, TrafficVehicleDestroyed,
    ::testing::Values(DestroyCase{"AIOnFoot", VehicleStatus::AI, false, true},
                      DestroyCase{"EmptyOnOnFoot", VehicleStatus::EmptyOn, false, true},
                      DestroyCase{"EmptyOffOnlyMarked", VehicleStatus::EmptyOff, false, false},
                      DestroyCase{"ChasePlayerOnlyMarked", VehicleStatus::ChasePlayer, false, false},
                      // Only the hero's own car ends the run: another blown up while he drives counts.
                      DestroyCase{"AIWhileTheHeroDrives", VehicleStatus::AI, true, true},
                      DestroyCase{"EmptyOnWhileTheHeroDrives", VehicleStatus::EmptyOn, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficVehicleTest, NothingExplodesOnceTheRunIsOver) {
    City();
    Ref<GameObject> car = Car({0, 0, 0}, VehicleStatus::AI);
    scope.Frames(1, kStep);
    // The flag goes up before the health falls, so there is no frame in which the car is at -10
    // and the run still going.
    G::isGameOver = true;
    status->hp = -10;
    Seconds(1);
    EXPECT_FALSE(Gone(car));
    EXPECT_FALSE(vehicle->isExplosion);
    EXPECT_EQ(level->currentCarDestroy, 0);
}

// ---- the hero's car --------------------------------------------------------------------------------

struct CrashCase {
    const char* name;
    VehicleStatus who;
    const char* wallTag;
    float loss;
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class TrafficVehicleCrash : public TrafficVehicleTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(TrafficVehicleCrash, OnlyTheHerosCarLosesTenAHitOnBuildingsAndVehicles) {
    const CrashCase& c = GetParam();
    // City() is not called: crash damage is worked out here without a bootstrap, hero or level.
    Car({0, 0, 0}, c.who, 1200);
    Wall(c.wallTag, {0, 0, 6});
    scope.Frames(1, kStep);
    RunInto({0, 0, 0});
    EXPECT_FLOAT_EQ(status->hp, 1200 - c.loss);
    RunInto({0, 0, 0});
    // Two contacts at 10 each leave 1180. A car that took damage only once would stay at 1190.
    EXPECT_FLOAT_EQ(status->hp, 1200 - 2 * c.loss) << "each contact again";
}

INSTANTIATE_TEST_SUITE_P(
    ByDriverAndTag, TrafficVehicleCrash,
    ::testing::Values(CrashCase{"HeroIntoBuilding", VehicleStatus::Player, "building", 10},
                      CrashCase{"HeroIntoVehicle", VehicleStatus::Player, "Vehicle", 10},
                      CrashCase{"HeroIntoAnythingElse", VehicleStatus::Player, "Untagged", 0},
                      CrashCase{"TrafficIntoBuilding", VehicleStatus::AI, "building", 0},
                      CrashCase{"ParkedIntoVehicle", VehicleStatus::EmptyOn, "Vehicle", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficVehicleTest, TheHerosCarCrashedToPiecesExplodesAndEndsTheRun2sLater) {
    City();
    G::isOnVehicle = G::inCar = true;
    // The health is picked so that each crash of 10 reaches a new stage: 35, 25 (smoke), 15
    // (fire), 5, -5 (explosion).
    Ref<GameObject> car = Car({0, 0, 0}, VehicleStatus::Player, 35);
    // The hero rides as a child of his car, so the car has to survive for him to survive as an
    // object. He is switched off, not destroyed.
    hero->transform().SetParent(&car->transform(), false);
    Wall("building", {0, 0, 6});
    scope.Frames(1, kStep);
    RunInto({0, 0, 0});
    EXPECT_TRUE(vehicle->Smoke->activeSelf()) << "25 hp";
    RunInto({0, 0, 0});
    EXPECT_TRUE(vehicle->fire->activeSelf()) << "15 hp";
    RunInto({0, 0, 0});
    // At 5 the car is badly burnt but still above zero, so the third crash must not set off the
    // explosion.
    EXPECT_FALSE(vehicle->isExplosion);
    RunInto({0, 0, 0});
    ASSERT_TRUE(vehicle->isExplosion) << "the fourth crash takes it below 0";
    EXPECT_FLOAT_EQ(status->hp, -5);
    EXPECT_FALSE(driver->enabled()) << "nobody drives the burnt car on";

    EXPECT_FALSE(Gone(car)) << "the hero's car stays as a burnt body";
    EXPECT_FALSE(vehicle->carBody->activeSelf());
    EXPECT_TRUE(vehicle->explosionCarObj->activeSelf());
    EXPECT_EQ(vehicle->explosionCarObj->transform().parent(), nullptr);
    EXPECT_EQ(CountNamed("Explosion") - 1, 1);
    EXPECT_FALSE(hero->activeSelf()) << "the hero is gone with his car";
    // The driver holds on to the hero it switched off.
    EXPECT_EQ(driver->playerObj.get(), hero);
    EXPECT_FALSE(TrafficManager::Instance->vehicleCamera->enabled());
    EXPECT_TRUE(driver->LastCamera->activeSelf());
    EXPECT_EQ(level->currentCarDestroy, 0) << "the hero's own car is no goal";

    // The step at the end of RunInto has already used a little of the 2 s. Adding 1.9 s stays just
    // below the limit, and the next 0.2 s crosses it.
    Seconds(1.9f);
    EXPECT_FALSE(G::isGameOver);
    Seconds(0.2f);
    EXPECT_TRUE(G::isGameOver);
    EXPECT_EQ(CountNamed("Explosion") - 1, 1) << "one explosion";
}

TEST_F(TrafficVehicleTest, InMode1TheHeroStaysWhenHisCarExplodes) {
    City();
    // The mode changes just one thing compared with the test before: the hero object stays active,
    // while the run ends as usual.
    G::Mode = 1;
    Car({0, 0, 0}, VehicleStatus::Player, 100);
    scope.Frames(1, kStep);
    status->hp = 0;
    Seconds(2.1f);
    EXPECT_TRUE(vehicle->isExplosion);
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_TRUE(G::isGameOver);
}

// ---- kicks and blasts --------------------------------------------------------------------------------

struct KickCase {
    const char* name;
    VehicleStatus who;
    bool kicking;  // the hero's kick plays (isPress)
    float loss;
};
void PrintTo(const KickCase& c, std::ostream* os) { *os << c.name; }

// Adds a kicker to the car scene. Tests declared with TEST_F on this class run without a
// parameter, so they must not call GetParam().
class TrafficVehicleKick : public TrafficVehicleTest, public ::testing::WithParamInterface<KickCase> {
protected:
    // The hero's kick volume as his prefab has it: a trigger tagged "Kick" on his foot, under his body.
    void Kicker(const Vector3& at) {
        GameObject* h = GameObject::Create("Kicker");
        h->tag = "Player";
        h->layer = 10;
        h->transform().SetPosition(at);
        // Kinematic, so that hitting the car does not push the kicker away and he moves only when
        // a test places him.
        h->AddComponent<Rigidbody>()->isKinematic = true;
        fight = h->AddComponent<FightController>();
        GameObject* foot = GameObject::Create("KickVolume");
        foot->tag = "Kick";
        foot->layer = 10;
        // The foot has no rigidbody of its own. It follows the hero's object, where the
        // FightController sits.
        foot->transform().SetParent(&h->transform(), false);
        auto* s = foot->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.4f;
        kicker = h;
    }
    FightController* fight = nullptr;
    GameObject* kicker = nullptr;
};

TEST_P(TrafficVehicleKick, AKickOnAnAICarTakes500AndThrowsItAwayFromTheCamera) {
    const KickCase& c = GetParam();
    CameraAt({-10, 0, 0});
    Car({0, 0, 0}, c.who, 1200);
    // The foot at the car's side.
    Kicker({-1.2f, 0, 0});
    // The kicker is off while the car starts and the kick flag is set. Switched on again, the foot
    // begins its contact with the flag already in place, so the test does not depend on a contact
    // made earlier.
    kicker->SetActive(false);
    scope.Frames(1, kStep);
    fight->isPress = c.kicking;
    kicker->SetActive(true);
    // A few physics steps, so that the trigger contact is found and its effect on the velocity
    // applied.
    scope.Frames(3, kStep);
    EXPECT_FLOAT_EQ(status->hp, 1200 - c.loss);
    if (c.loss > 0) {
        // The camera stands at x = -10 and the car at the origin, so away from the camera means
        // straight along +x, with next to nothing along z.
        EXPECT_GT(body->velocity.x, 45);
        EXPECT_NEAR(body->velocity.z, 0, 1);
    } else {
        EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P(ByDriverAndKick, TrafficVehicleKick,
                         ::testing::Values(KickCase{"KickOnAICar", VehicleStatus::AI, true, 500},
                                           KickCase{"FootWithoutAKick", VehicleStatus::AI, false, 0},
                                           KickCase{"KickOnParkedCar", VehicleStatus::EmptyOn, true, 0},
                                           KickCase{"KickOnTheHerosCar", VehicleStatus::Player, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficVehicleKick, EachKickStrikesOnce) {
    CameraAt({-10, 0, 0});
    Car({0, 0, 0}, VehicleStatus::AI, 1200);
    // The foot starts 8 units off, so the first contact comes only when footOnTheCar moves it in.
    Kicker({-8, 0, 0});
    scope.Frames(1, kStep);
    // Brings car and foot back to the same touching position each time, with the car at rest.
    // Health is left alone, so the losses add up from call to call.
    auto footOnTheCar = [&] {
        body->velocity = Vector3::zero();
        body->transform().SetPosition({0, 0, 0});
        kicker->transform().SetPosition({-1.2f, 0, 0});
        scope.Frames(3, kStep);
    };
    fight->isPress = true;
    footOnTheCar();
    EXPECT_FLOAT_EQ(status->hp, 700);
    // The car flew off; brought back under the same kick's foot it takes nothing more.
    footOnTheCar();
    EXPECT_FLOAT_EQ(status->hp, 700);
    // The kick ends; the next one strikes again.
    fight->isPress = false;
    kicker->transform().SetPosition({-8, 0, 0});
    // With the foot away and the flag down for two frames, the vehicle can notice that the kick
    // has ended. Without such a pause the next press would look like the same kick.
    scope.Frames(2, kStep);
    fight->isPress = true;
    footOnTheCar();
    // Two strikes counted out of three contacts: 1200, 700, still 700, then 200.
    EXPECT_FLOAT_EQ(status->hp, 200);
    EXPECT_TRUE(vehicle->Smoke->activeSelf());
}

TEST_F(TrafficVehicleTest, BlastTakes3050AndPushesAwayFromTheBootstrapsCamera) {
    // The main camera looks from elsewhere: the bootstrap's camera object is the one that counts.
    CameraAt({0, 0, 50});
    GameObject* rig = GameObject::Create("GameCamera");
    // The two cameras are at right angles as seen from the car. The main one would push it along
    // -z, this one along +x, so the velocity shows which was used.
    rig->transform().SetPosition({-10, 0, 0});
    GameObject* boot = GameObject::Create("GameController");
    boot->SetActive(false);
    auto* boot_gc = boot->AddComponent<GameController>();
    boot_gc->camera = rig;
    GameController::Instance = boot_gc;
    // A parked car with its engine status at EmptyOff is only marked when its health runs out, so
    // its body can still be read after the blast has taken it to -2950.
    Car({0, 0, 0}, VehicleStatus::EmptyOff, 100);
    scope.Frames(1, kStep);
    EXPECT_EQ(vehicle->status.get(), status);
    EXPECT_EQ(vehicle->driver.get(), driver);

    vehicle->AdForceVehicle();
    EXPECT_FLOAT_EQ(status->hp, 100 - 3050);
    EXPECT_NEAR(body->velocity.x, 30, 1e-3);
    EXPECT_NEAR(body->velocity.z, 0, 1e-3);
    scope.Frames(10, kStep);
    // Ten steps are 0.2 s, and 30 units/s over that time gives 6.
    EXPECT_GT(vehicle->transform().position().x, 5);
}

TEST_F(TrafficVehicleTest, WithoutTheBootstrapTheMainCameraIsTheOrigin_WithoutRecordOnlyThePush) {
    // Declared before the car is built, so that the complaint about the missing health record is
    // already expected when the car starts.
    ExpectErrors expected{"the vehicle takes no damage", "the blast does no damage"};
    CameraAt({0, 0, -10});
    Car({0, 0, 0}, VehicleStatus::EmptyOff, 100, false);
    scope.Frames(1, kStep);
    vehicle->AdForceVehicle();
    // From a camera at z = -10 the push goes along +z.
    EXPECT_NEAR(body->velocity.z, 30, 1e-3);
    EXPECT_EQ(expected.Count("the blast does no damage"), 1);
}

TEST_F(TrafficVehicleTest, WithoutAnyCameraHealthStillFalls) {
    Car({0, 0, 0}, VehicleStatus::EmptyOff, 100);
    scope.Frames(1, kStep);
    vehicle->AdForceVehicle();
    vehicle->AdForceVehicle();
    // No frame runs between the blasts, and the second is subtracted although the health is
    // already below zero: 100, -2950, -6000.
    EXPECT_FLOAT_EQ(status->hp, 100 - 2 * 3050);
    EXPECT_NEAR(body->velocity.magnitude(), 0, 1e-4);
}

// ---- coins, the stunt end, the brake near the hero ------------------------------------------------

TEST_F(TrafficVehicleTest, ACarDrivingThroughACoinTakesIt) {
    Car({0, 0, 0}, VehicleStatus::AI);
    GameObject* coin = GameObject::Create("Coin");
    coin->tag = "coin";
    coin->transform().SetPosition({0, 0, 6});
    auto* volume = coin->AddComponent<SphereCollider>();
    volume->isTrigger = true;
    Ref<GameObject> coinRef = coin;
    GameObject* other = GameObject::Create("NotACoin");
    other->transform().SetPosition({0, 0, 12});
    // An untagged trigger on the same path shows that the tag decides what is taken, not the
    // contact alone.
    other->AddComponent<SphereCollider>()->isTrigger = true;
    Ref<GameObject> otherRef = other;
    scope.Frames(1, kStep);
    body->velocity = {0, 0, 10};
    // At 10 units/s the car gets to about z = 16, past both the coin at 6 and the other trigger at
    // 12.
    Seconds(1.6f);
    EXPECT_GT(vehicle->transform().position().z, 14);
    EXPECT_TRUE(Gone(coinRef));
    EXPECT_FALSE(Gone(otherRef));
}

TEST_F(TrafficVehicleTest, TheEndOfAStuntTrackShowsItsPanelThenTheSuccess4sLater) {
    // The panels exist and have run a frame before the car comes, as the finish will look for
    // them.
    rigs::Hud hud = rigs::MakeHud();
    scope.Frames(1, kStep);
    Car({0, 0, 0}, VehicleStatus::Player);
    GameObject* finish = GameObject::Create("Finish");
    finish->tag = "win";
    finish->transform().SetPosition({0, 0, 4});
    auto* line = finish->AddComponent<BoxCollider>();
    line->isTrigger = true;
    line->size = {12, 4, 1};
    // The car's front starts at z = 2.1 and the line's near face is at 3.5, so contact is due
    // after about 0.14 s. The 2 s bound in the loop below only keeps a failing test from running
    // forever.
    body->velocity = {0, 0, 10};
    while (!hud.ui->panels.stuntEnd->activeSelf() && Time::time < 2) scope.Frames(1, kStep);
    ASSERT_TRUE(hud.ui->panels.stuntEnd->activeSelf());
    // The wait is measured from here against Time::time itself, so the number of frames it takes
    // under the slower clock does not matter.
    const float reached = Time::time;
    body->velocity = Vector3::zero();
    // 4 s of game time, in the slow motion of a stunt's end.
    Time::timeScale = 0.3f;
    while (Time::time < reached + 3.9f) scope.Frames(1, kStep);
    EXPECT_FALSE(hud.ui->panels.gameSuccess->activeSelf());
    while (Time::time < reached + 4.1f) scope.Frames(1, kStep);
    EXPECT_TRUE(hud.ui->panels.gameSuccess->activeSelf());
    // Showing the success panel also sets the clock back to normal speed.
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    // Rolled back over the line and through it again, the car has already ended its stunt.
    hud.ui->panels.gameSuccess->SetActive(false);
    body->transform().SetPosition({0, 0, 0});
    body->velocity = {0, 0, 10};
    Seconds(1);
    body->velocity = Vector3::zero();
    // Together with the second of driving, this is longer than the 4 s delay, so a second ending
    // would have shown its panel by now.
    Seconds(4.5f);
    EXPECT_FALSE(hud.ui->panels.gameSuccess->activeSelf());
}

TEST_F(TrafficVehicleTest, TheHeroStayingInACarsTriggerVolumeClearsItsBrake) {
    Car({0, 0, 0}, VehicleStatus::AI);
    GameObject* h = GameObject::Create("Hero");
    h->tag = "Player";
    // Half a unit wide at x = -1.5, he reaches from -1.75 to -1.25, within the handle volume and
    // clear of the body's side at -0.9.
    h->transform().SetPosition({-1.5f, 0, 0});
    h->AddComponent<BoxCollider>()->size = {0.5f, 1.8f, 0.5f};
    h->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* stranger = GameObject::Create("Stranger");
    stranger->tag = "Human";
    stranger->transform().SetPosition({-1.5f, 0, 30});
    stranger->AddComponent<BoxCollider>()->size = {0.5f, 1.8f, 0.5f};
    stranger->AddComponent<Rigidbody>()->isKinematic = true;
    scope.Frames(2, kStep);
    // Raised only after two frames of contact, so what clears it is the hero staying in the
    // volume, not his entering it.
    driver->AIBrake = true;
    scope.Frames(2, kStep);
    EXPECT_FALSE(driver->AIBrake) << "the hero stands at the handle";
    h->transform().SetPosition({-1.5f, 0, -30});
    stranger->transform().SetPosition({-1.5f, 0, 0});
    // Lets the hero's contact end and the stranger's begin before the brake is raised again, so
    // that the hero cannot be the one who clears it.
    scope.Frames(2, kStep);
    driver->AIBrake = true;
    scope.Frames(2, kStep);
    EXPECT_TRUE(driver->AIBrake) << "someone else there changes nothing";
}

}  // namespace

// ---- the prefabs as the city has them ---------------------------------------------------------------

struct PrefabCase {
    const char* file;
    bool bike;
};
void PrintTo(const PrefabCase& c, std::ostream* os) { *os << c.file; }

// Runs the same checks on cars loaded from content instead of built by Car(). The fixture's
// vehicle, status and driver therefore stay null, and the test reads everything through the loaded
// object.
class TrafficVehiclePrefab : public TrafficVehicleTest, public ::testing::WithParamInterface<PrefabCase> {
protected:
    // The content root has to be set before the test body loads a prefab by its relative path.
    TrafficVehiclePrefab() { Assets::SetContentRoot(std::string(GP_SOURCE_DIR) + "/content"); }
    static int Particles(GameObject& go) {
        int n = 0;
        // Adds up the whole subtree, since an effect may be spread over several particle systems.
        for (ParticleSystem* ps : go.GetComponentsInChildren<ParticleSystem>()) n += ps->particleCount();
        return n;
    }
};

TEST_P(TrafficVehiclePrefab, BurnsAndExplodesAsBuilt_ABikeNever) {
    const PrefabCase& c = GetParam();
    City();
    Ref<GameObject> car =
        Object::Instantiate(Prefab{LoadPrefabData(std::string("prefabs/") + c.file + ".json"), {}});
    car->transform().SetPosition({0, 0, 0});
    auto* tv = car->GetComponent<TrafficVehicle>();
    ASSERT_NE(tv, nullptr);
    ASSERT_TRUE(tv->status);
    ASSERT_TRUE(tv->driver);
    EXPECT_EQ(tv->driver->isBike, c.bike);
    EXPECT_GT(tv->status->hp, TrafficVehicle::kSmokeAt) << "intact as it comes";
    // With this status a car whose health runs out is removed, not just marked. The bike gets it
    // too, so its survival comes from being a bike.
    tv->driver->vehicleStatus = VehicleStatus::EmptyOn;
    scope.Frames(2, kStep);
    if (c.bike) {
        tv->status->hp = 0;
        Seconds(8);
        EXPECT_FALSE(Gone(car));
        EXPECT_FALSE(tv->isExplosion);
        return;
    }
    // Bikes have returned by now, so only the cars are required to carry these effect objects.
    for (const Ref<GameObject>* effect :
         {&tv->Smoke, &tv->fire, &tv->explosionCarObj, &tv->driver->LastCamera}) {
        ASSERT_TRUE(*effect);
        EXPECT_FALSE((*effect)->activeSelf()) << (*effect)->name;
    }
    ASSERT_TRUE(tv->carBody);
    EXPECT_TRUE(tv->carBody->activeSelf());
    EXPECT_NE(tv->driver->LastCamera->GetComponent<Camera>(), nullptr);
    ASSERT_TRUE(tv->explosion);

    // In the smoking range and well above the burning one. The second that follows gives the
    // particle system time to build up.
    tv->status->hp = 500;
    Seconds(1);
    EXPECT_GT(Particles(*tv->Smoke), 5) << "smoke rises";
    tv->status->hp = 15;
    Seconds(1);
    EXPECT_GT(Particles(*tv->fire), 20) << "it burns";

    // Kept apart from tv, which may not be read once the car is gone.
    Ref<GameObject> wreck = tv->explosionCarObj;
    tv->status->hp = 0;
    scope.Frames(5, kStep);
    EXPECT_TRUE(Gone(car));
    ASSERT_TRUE(wreck);
    EXPECT_TRUE(wreck->activeInHierarchy());
    EXPECT_FALSE(wreck->GetComponentsInChildren<MeshRenderer>().empty());
    GameObject* blast = GameObject::Find("Explosion");
    ASSERT_NE(blast, nullptr);
    // The fixture's own template has the same name but no particle system, so this count also
    // shows that Find returned the spawned effect.
    EXPECT_GT(Particles(*blast), 50) << "flash, fireball, sparks and smoke";
    // The five frames since the blast come on top of the full lifetime, so the effect must have
    // been removed by the time of the count.
    Seconds(TrafficVehicle::kExplosionLifetime);
    EXPECT_EQ(CountNamed("Explosion"), 1) << "the effect is gone, the template stays";
}

INSTANTIATE_TEST_SUITE_P(CityVehicles, TrafficVehiclePrefab,
                         ::testing::Values(PrefabCase{"traffic_car", false}, PrefabCase{"taxi", false},
                                           PrefabCase{"van", false}, PrefabCase{"bike", true}),
                         [](const auto& info) { return std::string(info.param.file); });
