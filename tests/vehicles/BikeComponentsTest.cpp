// A city bike and its rider in a small scene: the bike on a kinematic body with its health record,
// traffic driver and a trigger volume around it; the rider seated on it with a kinematic body, a
// switched-off hit collider carrying BikeRiderDeathController and a voice. Every frame is one 0.02 s
// physics step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/BikeController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "state/StatusInGame.h"
#include "support/DrivingRig.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/BikeRiderDeathController.h"
#include "vehicles/DriveVehicle.h"

namespace {
using G = GlobalConstant;
constexpr float kStep = 0.02f;

// Log lines containing `text` while it lives.
class LogLines {
public:
    explicit LogLines(std::string text) : text_(std::move(text)) {
        // The listener holds this object's address, so the object must stay where it is until the
        // destructor removes the listener.
        token_ = Debug::AddListener([this](LogType, std::string_view line) {
            if (line.find(text_) != std::string_view::npos) ++seen;
        });
    }
    ~LogLines() { Debug::RemoveListener(token_); }
    int seen = 0;

private:
    std::string text_;
    int token_ = 0;
};

// The constructor builds the bike with nobody on it. A test then calls SeatRider for the AI rider
// or SeatHero for the hero, or leaves it empty, and advances the scene with Steps.
class BikeComponentsTest : public GameTest {
protected:
    BikeComponentsTest() {
        Physics::gravity = {0, -9.81f, 0};
        testcar::Ground();
        bikeObj = GameObject::Create("Bike");
        bikeObj->tag = "Vehicle";
        bikeObj->layer = 16;
        bikeObj->transform().SetPosition({0, 0.4f, 0});
        auto* rb = bikeObj->AddComponent<Rigidbody>();
        // A kinematic body stays where it is placed, so the bike neither falls nor is pushed by
        // the cars that enter its volume.
        rb->isKinematic = true;
        bikeObj->AddComponent<BoxCollider>()->size = {0.5f, 0.6f, 1.8f};
        // The volume a car crashing into the bike enters.
        GameObject* volume = Child(bikeObj->transform(), "CrashVolume", {0, 0.3f, 0});
        auto* trigger = volume->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        // 2.4 long and centred on the bike, so it reaches from z = -1.2 to 1.2, beyond the solid
        // box, which ends at 0.9.
        trigger->size = {1.2f, 1.4f, 2.4f};
        status = bikeObj->AddComponent<StatusInGame>();
        traffic = bikeObj->AddComponent<TrafficDriver>();
        traffic->isBike = true;
        traffic->vehicleStatus = VehicleStatus::EmptyOff;  // the driving itself is not what is tested
        control = bikeObj->AddComponent<BikeController>();
        control->SetEnabled(false);  // its speed is set by the tests
        bike = bikeObj->AddComponent<BikeComponents>();
        bike->bikeControl = control;
        bike->sitPoint = &Child(bikeObj->transform(), "Seat", {0, 0.3f, -0.1f})->transform();
        // The fixture's shared pointers own the clips. As members they are built before this
        // constructor body runs.
        bike->deathSoundClips = {clipA.get(), clipB.get()};
    }

    // The parent is set without keeping the world pose, and `local` is then the offset from the
    // parent.
    GameObject* Child(Transform& parent, const std::string& name, const Vector3& local) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetParent(&parent, false);
        go->transform().SetLocalPosition(local);
        return go;
    }

    // The AI rider on the seat, facing the bike's way.
    void SeatRider() {
        rider = Child(*bike->sitPoint, "Rider", {0, 0.5f, 0});
        riderBody = rider->AddComponent<Rigidbody>();
        riderBody->isKinematic = true;
        riderBody->mass = 60;
        rider->AddComponent<AudioSource>();
        GameObject* hit = Child(rider->transform(), "RiderHit", {});
        hitBox = hit->AddComponent<BoxCollider>();
        hitBox->size = {0.4f, 1.0f, 0.3f};
        // Off while he is seated; finding it switched on is how the tests see that he has gone
        // limp.
        hitBox->SetEnabled(false);
        death = hit->AddComponent<BikeRiderDeathController>();
        // This is the bike's own health record, so a death reported on the rider's collider
        // reaches the bike.
        death->status = status;
        bike->driver = &rider->transform();
        // The body the push acts on, so a push shows in riderBody's velocity.
        bike->forcePoint = riderBody;
    }

    // The hero seated on the bike, riding it.
    DriveVehicle& SeatHero() {
        // Sets up the finished riding state directly, without playing the sequence of getting on.
        rigs::Hero h = rigs::MakeHero("Hero", Vector3::zero());
        hero = h.go;
        heroBody = h.body;
        heroBody->isKinematic = true;
        // The local pose is kept, and the hero was made at zero, so he lands exactly on the seat.
        hero->transform().SetParent(bike->sitPoint.get(), false);
        drive = hero->AddComponent<DriveVehicle>();
        drive->characterComponents.rigidbody = h.body;
        drive->characterComponents.collider = h.capsule;
        drive->bikeComponents = bike;
        drive->trafficDriver = traffic;
        drive->playerBikeStatus = PlayerBikeStatus::Sit;
        // The hero's own status, the global flags and the bike's traffic status must all say that
        // he is riding; the crash and game-over tests start from this agreement.
        drive->gettingOnBike = true;
        G::isOnBike = G::isOnVehicle = true;
        bike->driving = false;
        traffic->vehicleStatus = VehicleStatus::Player;
        return *drive;
    }

    void Steps(int n) { scope.Frames(n, kStep); }

    std::shared_ptr<AudioClip> clipA = std::make_shared<AudioClip>();
    std::shared_ptr<AudioClip> clipB = std::make_shared<AudioClip>();
    GameObject* bikeObj = nullptr;
    StatusInGame* status = nullptr;
    TrafficDriver* traffic = nullptr;
    BikeController* control = nullptr;
    BikeComponents* bike = nullptr;
    GameObject* rider = nullptr;
    Rigidbody* riderBody = nullptr;
    BoxCollider* hitBox = nullptr;
    BikeRiderDeathController* death = nullptr;
    GameObject* hero = nullptr;
    Rigidbody* heroBody = nullptr;
    DriveVehicle* drive = nullptr;
};

// How the rider leaves the bike, and what that does.
struct RiderCase {
    const char* name;
    VehicleStatus before;  // the bike's vehicle status
    // GetOn lowers the bike's driving flag, Shot calls Kill on the rider's hit collider, and
    // DeathFlag raises isDead on his controller.
    enum { GetOn, Shot, DeathFlag } how;
    bool pushed;  // flies backwards with a velocity change of 50
    bool cries;   // one of the death clips
    VehicleStatus after;
};

class RiderLeaves : public BikeComponentsTest, public ::testing::WithParamInterface<RiderCase> {};

// Runs each way of leaving through the same checks: the rider is detached and limp, pushed and
// voiced only where the case says so, affected once, and destroyed ten seconds later.
TEST_P(RiderLeaves, LimpOnceAndGoneTenSecondsLater) {
    const RiderCase& c = GetParam();
    traffic->vehicleStatus = c.before;
    SeatRider();
    // Two frames with nothing done to him; the check that follows shows that sitting there does
    // not throw him off.
    Steps(2);
    ASSERT_EQ(bike->driver.get(), &rider->transform());
    switch (c.how) {
        case RiderCase::GetOn:
            bike->driving = false;
            break;
        case RiderCase::Shot:
            ASSERT_TRUE(BikeRiderDeathControllerCalls::Kill(hitBox->gameObject()));
            break;
        case RiderCase::DeathFlag:
            death->isDead = true;
            break;
    }
    Steps(2);  // the death flag takes one frame to reach the bike's health
    ASSERT_FALSE(bike->driver) << "forgotten by the bike";
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_FALSE(riderBody->isKinematic);
    EXPECT_TRUE(hitBox->enabled());
    EXPECT_FALSE(bike->driving);
    EXPECT_EQ(traffic->vehicleStatus, c.after);
    // Taking the bike from him is not a kill; the shot and the death flag are.
    EXPECT_EQ(bike->isRiderKill, c.how != RiderCase::GetOn);
    EXPECT_FALSE(death->isDead);
    // The push is a velocity change of 50. A limit of -40 leaves room for speed lost in the frames
    // since then.
    if (c.pushed)
        EXPECT_LT(riderBody->velocity.z, -40) << "backwards off the bike";
    else
        EXPECT_NEAR(riderBody->velocity.z, 0, 0.5f);
    auto* voice = rider->GetComponent<AudioSource>();
    if (c.cries)
        EXPECT_TRUE(voice->clip.get() == clipA.get() || voice->clip.get() == clipB.get());
    else
        EXPECT_EQ(voice->clip.get(), nullptr);

    // Once only: the next frames neither push nor voice him again.
    voice->clip = nullptr;
    // With the speed cleared, a second push would show as a large negative z. The limit of -1
    // allows for small movement as the body settles.
    riderBody->velocity = Vector3::zero();
    Steps(3);
    EXPECT_EQ(voice->clip.get(), nullptr);
    EXPECT_GT(riderBody->velocity.z, -1);

    // A Ref turns false once its object has been destroyed, so it can be tested after the body is
    // gone.
    Ref<GameObject> body = rider;
    // He left during the two frames after the trigger, and three more have passed since. That
    // makes 0.06 to 0.1 s, so this wait ends at 9.86 to 9.9 s and the next at 10.16 to 10.2 s, on
    // either side of ten.
    scope.Seconds(9.8f, kStep);
    EXPECT_TRUE(body);
    scope.Seconds(0.3f, kStep);
    EXPECT_FALSE(body);
}

// Getting on pushes the rider and keeps the vehicle status, with a cry only if the AI was riding.
// Both kinds of death leave him unpushed and silent and turn the status to EmptyOn.
INSTANTIATE_TEST_SUITE_P(Ways, RiderLeaves,
                         ::testing::Values(RiderCase{"HeroGetsOnARiddenBike", VehicleStatus::AI,
                                                     RiderCase::GetOn, true, true, VehicleStatus::AI},
                                           RiderCase{"HeroGetsOnAStandingBike", VehicleStatus::EmptyOn,
                                                     RiderCase::GetOn, true, false, VehicleStatus::EmptyOn},
                                           RiderCase{"ShotByTheHero", VehicleStatus::AI, RiderCase::Shot,
                                                     false, false, VehicleStatus::EmptyOn},
                                           RiderCase{"DeathFlagRaised", VehicleStatus::AI,
                                                     RiderCase::DeathFlag, false, false,
                                                     VehicleStatus::EmptyOn}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BikeComponentsTest, KillingAColliderWithoutARiderLeavesItsHealth) {
    // The lamp has a health record but no rider controller, so Kill must return false and take
    // nothing from it.
    GameObject* other = GameObject::Create("Lamp");
    auto* health = other->AddComponent<StatusInGame>();
    EXPECT_FALSE(BikeRiderDeathControllerCalls::Kill(*other));
    EXPECT_FLOAT_EQ(health->hp, 100);
}

// Something entering the bike's volume while the hero rides it.
struct CrashCase {
    const char* name;
    const char* tag;  // of the collider that enters
    float speed;      // of the bike, km/h
    VehicleStatus status;
    bool thrown;
    int collisionLines;  // "BikeColllision"
};

class Crash : public BikeComponentsTest, public ::testing::WithParamInterface<CrashCase> {};

// The car waits well outside the volume while the scene settles, then is moved in while the log is
// being watched, so the entry happens inside the measured frames.
TEST_P(Crash, ThrowsTheHeroOffOnlyAboveThirtyWhileHeRides) {
    const CrashCase& c = GetParam();
    SeatHero();
    traffic->vehicleStatus = c.status;
    // The hero stays parented to the seat in this case, but neither his flag nor the bike's status
    // says that he rides.
    if (c.status != VehicleStatus::Player) drive->gettingOnBike = false;  // off the bike already
    control->speed = c.speed;
    GameObject* car = GameObject::Create("Car");
    car->tag = c.tag;
    car->transform().SetPosition({0, 0.8f, 8});
    auto* carBody = car->AddComponent<Rigidbody>();
    // Without gravity the car stays at the height where it meets the volume.
    carBody->useGravity = false;
    car->AddComponent<BoxCollider>()->size = {1.6f, 1.0f, 1.0f};
    Steps(3);
    LogLines collisions("BikeColllision");
    // The car is 1 m long, so its near face is now at z = 0.9, inside the volume that ends at 1.2.
    // At z = 8 it was clear of it.
    car->transform().SetPosition({0, 0.8f, 1.4f});
    Steps(3);
    // Any entry tagged Vehicle logs the line, even when nobody is thrown; another tag logs
    // nothing.
    EXPECT_EQ(collisions.seen, c.collisionLines);
    EXPECT_EQ(hero->transform().parent() == nullptr, c.thrown);
    EXPECT_EQ(drive->playerBikeStatus, c.thrown ? PlayerBikeStatus::Idle : PlayerBikeStatus::Sit);
    EXPECT_EQ(heroBody->isKinematic, !c.thrown);
    if (c.thrown) {
        EXPECT_EQ(traffic->vehicleStatus, VehicleStatus::EmptyOn);
        EXPECT_FALSE(G::isOnBike);
    }
}

// The limit itself does not throw: 30 leaves the hero seated and 31 throws him. At 80 the tag and
// the riding status are what keep him on.
INSTANTIATE_TEST_SUITE_P(
    Cases, Crash,
    ::testing::Values(CrashCase{"AtThirty", "Vehicle", 30, VehicleStatus::Player, false, 1},
                      CrashCase{"AboveThirty", "Vehicle", 31, VehicleStatus::Player, true, 1},
                      CrashCase{"NotRiddenByTheHero", "Vehicle", 80, VehicleStatus::EmptyOn, false, 1},
                      CrashCase{"NotAVehicle", "Untagged", 80, VehicleStatus::Player, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The bike is marked as ridden by the player but SeatHero was not called, so the crash finds
// nobody to throw.
TEST_F(BikeComponentsTest, ACrashWithNoHeroToThrowIsSaid) {
    traffic->vehicleStatus = VehicleStatus::Player;  // a rider the scene lost
    control->speed = 80;
    LogLines noHero("No_PlayerFound");
    GameObject* car = GameObject::Create("Car");
    car->tag = "Vehicle";
    // Created inside the volume, so the first physics step already counts as an entry. Three steps
    // still give one line, since it is said on entry and not on every frame.
    car->transform().SetPosition({0, 0.8f, 1.4f});
    car->AddComponent<Rigidbody>()->useGravity = false;
    car->AddComponent<BoxCollider>()->size = {1.6f, 1.0f, 1.0f};
    Steps(3);
    EXPECT_EQ(noHero.seen, 1);
}

TEST_F(BikeComponentsTest, AtGameOverTheRidingHeroGoesLimpEveryFrame) {
    SeatHero();
    auto* anim = hero->AddComponent<Animator>();
    GameObject* bone = Child(hero->transform(), "Spine", {0, 1.2f, 0});
    // A bone as it is while he lives: its own body held kinematic and its collider off. Going limp
    // reverses both and switches the animator off.
    auto* boneBody = bone->AddComponent<Rigidbody>();
    boneBody->isKinematic = true;
    auto* boneBox = bone->AddComponent<BoxCollider>();
    boneBox->SetEnabled(false);
    Steps(2);
    ASSERT_TRUE(anim->enabled());

    G::isGameOver = true;
    for (int frame = 0; frame < 3; ++frame) {
        boneBody->isKinematic = true;  // whatever sets him up again, the next frame drops him
        boneBox->SetEnabled(false);
        Steps(1);
        EXPECT_FALSE(anim->enabled());
        EXPECT_FALSE(boneBody->isKinematic);
        EXPECT_FALSE(heroBody->isKinematic);
        EXPECT_TRUE(boneBox->enabled());
    }

    // Not on a bike he rides: nothing.
    drive->gettingOnBike = false;
    traffic->vehicleStatus = VehicleStatus::EmptyOn;
    boneBody->isKinematic = true;
    Steps(2);
    EXPECT_TRUE(boneBody->isKinematic);
}

}  // namespace
