/*
 * Runs ThirdPersonCharacter in a simulated physics world and checks how it moves, turns, jumps,
 * crouches, animates and sounds. Each test builds a floor or course from boxes, places a hero,
 * writes the wanted input into its MoverDriver and then advances time with Run. The driver hands
 * that input to Move on every physics step, and the test reads the outcome from the transform,
 * capsule, animator parameters or footstep counter. Gravity and the GlobalConstant flags are
 * global state, so the fixture sets the first before a test and clears the others after it.
 */
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/packages/ThirdPersonCharacter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "state/GlobalConstant.h"
#include "support/HeroRig.h"

// Drives the mover every physics step, as the hero's input driver does.
class MoverDriver : public Behaviour {
    GP_OBJECT(MoverDriver, Behaviour)
public:
    // Move and crouch stay in force until a test changes them, while jump is a request for a
    // single step.
    Vector3 move;
    bool crouch = false;
    bool jump = false;
    void FixedUpdate() override {
        GetComponent<ThirdPersonCharacter>()->Move(move, crouch, jump);
        // Cleared once passed on, so setting jump once gives one request, not a new jump on the
        // step after landing.
        jump = false;
    }
};
GP_REGISTER(MoverDriver)

namespace {

class MoverTest : public ::testing::Test {
protected:
    // The member scope is constructed before this body runs, so the engine scope already exists
    // when gravity is set.
    MoverTest() { Physics::gravity = {0, -9.81f, 0}; }
    ~MoverTest() override {
        // Reset here and not at the end of a test, because a failed ASSERT leaves the test body
        // early and the flags would leak into the next one.
        GlobalConstant::isSwmming = false;
        GlobalConstant::isWalkOnWater = false;
    }
    // The position is the box's centre, so a top face at y = 0 needs a centre half the height
    // below it: Ground is 1 m thick and sits at y = -0.5. Angles are in degrees.
    static GameObject* Box(const std::string& name, const Vector3& center, const Vector3& size,
                           const Vector3& euler = Vector3::zero()) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPositionAndRotation(center, Quaternion::Euler(euler));
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    // The hero rig's body (70 kg, capsule 1.8 m tall, feet at the origin) driven by hand.
    static ThirdPersonCharacter* Hero(const Vector3& at, const std::string& name = "Hero") {
        rigs::Hero hero = rigs::MakeHero(name, at);
        hero.go->AddComponent<MoverDriver>();
        return hero.mover;
    }
    // Dereferences without a check, so it may only be used on a mover made by Hero, which adds the
    // driver.
    static MoverDriver& Driver(ThirdPersonCharacter* m) { return *m->GetComponent<MoverDriver>(); }
    void Ground() { Box("Ground", {0, -0.5f, 0}, {60, 1, 60}); }
    void Run(float seconds) { scope.Seconds(seconds, 0.02f); }

    EngineScope scope;
};

TEST_F(MoverTest, WalksUpASlopeAndStopsAtTheWall) {
    // Flat ground to z = 0, a 15 degree ramp rising 8 m along z, a plateau with a wall across it.
    Box("Ground", {0, -0.5f, -5}, {10, 1, 10});
    // A negative pitch lifts the +z end. The far end, 8 m along the ramp, comes to y = 8 sin 15 =
    // 2.07 and z = 8 cos 15 = 7.73.
    const Quaternion tilt = Quaternion::Euler(-15, 0, 0);
    // The centre is lowered by half the thickness along the ramp's own normal, so its upper face
    // passes through the origin and meets the ground's edge without a step.
    Box("Ramp", tilt * Vector3(0, -0.1f, 4), {4, 0.2f, 8}, {-15, 0, 0});
    const Vector3 top = tilt * Vector3(0, 0, 8);
    Box("Plateau", {0, top.y - 0.5f, top.z + 2.5f}, {4, 1, 5});
    Box("Wall", {0, top.y + 1.5f, 11}, {4, 3, 0.5f});
    ThirdPersonCharacter* hero = Hero({0, 0, -3});
    Driver(hero).move = Vector3::forward();
    Run(1.0f);
    // Half-way up the ramp: feet on its surface, still going.
    const Vector3 mid = hero->transform().position();
    // The two bounds make sure the hero is on the ramp, since the height formula below holds only
    // between its foot and its top.
    ASSERT_GT(mid.z, 0.5f);
    ASSERT_LT(mid.z, top.z);
    EXPECT_NEAR(mid.y, mid.z * std::tan(15 * 3.14159265f / 180), 0.06f);
    EXPECT_TRUE(hero->isGrounded());
    // The unit normal of a 15 degree slope has y = cos 15 = 0.966; flat ground would give 1.
    EXPECT_NEAR(hero->groundNormal().y, std::cos(15 * 3.14159265f / 180), 1e-3f);
    Run(4.0f);
    const Vector3 end = hero->transform().position();
    // The wall's near face is at 11 - 0.25 = 10.75, and the capsule's 0.3 m radius keeps the
    // hero's centre at 10.45.
    EXPECT_NEAR(end.z, 11 - 0.25f - 0.3f, 0.05f);
    EXPECT_NEAR(end.y, top.y, 0.05f);
    EXPECT_NEAR(end.x, 0, 0.01f);
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_EQ(hero->transform().rotation(), Quaternion::identity());
}

TEST_F(MoverTest, TurnsTowardTheMoveDirectionThenWalksThere) {
    Ground();
    ThirdPersonCharacter* hero = Hero({0, 0, 0});
    Driver(hero).move = Vector3::right();
    Run(0.1f);
    // The hero starts facing +z, 90 degrees away from the wanted +x, so after five frames the
    // angle must have shrunk without reaching its goal.
    const float early = Vector3::Angle(hero->transform().forward(), Vector3::right());
    EXPECT_LT(early, 85);
    EXPECT_GT(early, 30);  // turning, not snapped
    EXPECT_NEAR(hero->transform().position().x, 0, 0.05f);
    Run(2.0f);
    EXPECT_LT(Vector3::Angle(hero->transform().forward(), Vector3::right()), 2);
    EXPECT_GT(hero->transform().position().x, 5);
    // The body's rotation is frozen: only the mover turns it, about the vertical.
    EXPECT_NEAR(hero->transform().up().y, 1, 1e-5f);
}

TEST_F(MoverTest, MoveSpeedMultiplierScalesTheWalk) {
    Ground();
    ThirdPersonCharacter* slow = Hero({-3, 0, 0}, "Slow");
    ThirdPersonCharacter* fast = Hero({3, 0, 0}, "Fast");
    fast->m_MoveSpeedMultiplier = 1.5f;
    // An input shorter than 1 must give a proportional speed, here 0.6 of m_MoveSpeed. The heroes
    // run 6 m apart and cannot touch.
    Driver(slow).move = Driver(fast).move = Vector3::forward() * 0.6f;
    // The start-up phase is left out of the measurement; over the following 1 s the distance in
    // metres equals the speed in m/s.
    Run(0.2f);
    const float z0s = slow->transform().position().z, z0f = fast->transform().position().z;
    Run(1.0f);
    const float ds = slow->transform().position().z - z0s, df = fast->transform().position().z - z0f;
    EXPECT_NEAR(ds, 0.6f * slow->m_MoveSpeed, 0.1f);
    EXPECT_NEAR(df / ds, 1.5f, 0.03f);
}

TEST_F(MoverTest, JumpsFromTheGroundAndLandsAgain) {
    Ground();
    ThirdPersonCharacter* hero = Hero({0, 0, 0});
    // The hero needs a few steps to settle, because a jump is only taken from the ground.
    Run(0.3f);
    ASSERT_TRUE(hero->isGrounded());
    Driver(hero).jump = true;
    Run(0.3f);
    EXPECT_FALSE(hero->isGrounded());
    // After 0.3 s the height is about 12 x 0.3 - 19.62 x 0.09 / 2 = 2.7 m.
    EXPECT_GT(hero->transform().position().y, 1.5f);
    // With twice the gravity the jump of 12 m/s lasts 2 x 12 / 19.62 = 1.22 s.
    Run(1.2f);
    EXPECT_TRUE(hero->isGrounded());
    EXPECT_NEAR(hero->transform().position().y, 0, 0.02f);
    // No jump while crouching.
    Driver(hero).crouch = true;
    // Crouch and jump reach Move in the same step, so the jump must be refused even before the
    // hero has been crouching for a while.
    Driver(hero).jump = true;
    Run(0.3f);
    EXPECT_NEAR(hero->transform().position().y, 0, 0.02f);
}

TEST_F(MoverTest, CrouchHalvesTheCapsuleAndStaysDownUnderACeiling) {
    Ground();
    ThirdPersonCharacter* hero = Hero({0, 0, 0});
    auto* capsule = hero->GetComponent<CapsuleCollider>();
    Driver(hero).crouch = true;
    Run(0.2f);
    EXPECT_TRUE(hero->isCrouching());
    // Height and centre are halved together, 1.8 to 0.9 and 0.9 to 0.45, which keeps the capsule's
    // bottom at the feet.
    EXPECT_FLOAT_EQ(capsule->height, 0.9f);
    EXPECT_FLOAT_EQ(capsule->center.y, 0.45f);
    // The underside is at 1.35 - 0.15 = 1.2 m: clear of the crouched 0.9 m, but in the way of the
    // standing 1.8 m.
    GameObject* ceiling = Box("Ceiling", {0, 1.35f, 0}, {4, 0.3f, 4});
    Driver(hero).crouch = false;
    Run(0.5f);
    EXPECT_TRUE(hero->isCrouching());
    EXPECT_FLOAT_EQ(capsule->height, 0.9f);
    EXPECT_NEAR(hero->transform().position().y, 0, 0.02f);
    Object::Destroy(ceiling);
    Run(0.2f);
    EXPECT_FALSE(hero->isCrouching());
    EXPECT_FLOAT_EQ(capsule->height, 1.8f);
    // The restored capsule is what the world sees: a ray from the side at 1.5 m hits it.
    RaycastHit hit;
    // At 1.5 m the ray would pass over a 0.9 m capsule, so a hit proves that the collision shape
    // grew and not just the height field.
    ASSERT_TRUE(Physics::Raycast({-3, 1.5f, 0}, Vector3::right(), hit));
    EXPECT_EQ(&hit.collider->gameObject(), &hero->gameObject());
}

TEST_F(MoverTest, SetsTheAnimatorParameters) {
    Ground();
    ThirdPersonCharacter* hero = Hero({0, 0, 0});
    auto* animator = hero->gameObject().AddComponent<Animator>();
    // About 17 degrees right of straight ahead. After 1 s the hero has turned that way, so Turn is
    // back near 0 while Forward is near 1.
    Driver(hero).move = Vector3(0.3f, 0, 1).normalized();
    Run(1.0f);
    EXPECT_GT(animator->GetFloat("Forward"), 0.9f);
    EXPECT_NEAR(animator->GetFloat("Turn"), 0, 0.05f);
    EXPECT_TRUE(animator->GetBool("OnGround"));
    EXPECT_FALSE(animator->GetBool("Crouch"));
    EXPECT_NE(animator->GetFloat("JumpLeg"), 0);
    Driver(hero).jump = true;
    Run(0.1f);
    EXPECT_FALSE(animator->GetBool("OnGround"));
    EXPECT_GT(animator->GetFloat("Jump"), 5);
}

TEST_F(MoverTest, RootMotionDrivesTheBodyScaledByTheMultiplier) {
    Ground();
    ThirdPersonCharacter* hero = Hero({0, 0, 0});
    hero->m_UseRootMotion = true;
    hero->m_MoveSpeedMultiplier = 1.5f;
    // One state blends between standing and a 4 m/s walk by Forward, so the speed expected from
    // the animation is 4 times that parameter.
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "Forward", "type": "float"}],
      "layers": [{"name": "Base Layer", "defaultState": "Grounded", "states": [
        {"name": "Grounded", "blend": {"parameter": "Forward", "motions": [
          {"threshold": 0, "length": 1, "rootVelocity": [0, 0, 0]},
          {"threshold": 1, "length": 1, "rootVelocity": [0, 0, 4]}]}}]}]})"),
                                                   "test");
    auto* animator = hero->gameObject().AddComponent<Animator>();
    // Only a raw pointer is passed on, so the local controller must stay alive while frames run.
    animator->SetController(controller.get());
    Driver(hero).move = Vector3::forward();
    Run(1.0f);
    // Measured from the second second on, when Forward no longer climbs.
    const float z0 = hero->transform().position().z;
    Run(1.0f);
    // Forward has settled at 1: the walk's 4 m/s, times 1.5.
    EXPECT_NEAR(hero->transform().position().z - z0, 6, 0.3f);
    EXPECT_NEAR(hero->transform().position().y, 0, 0.02f);
    // The jump is allowed from the Grounded state.
    Driver(hero).jump = true;
    Run(0.2f);
    EXPECT_FALSE(hero->isGrounded());
    EXPECT_GT(hero->transform().position().y, 1);
}

TEST_F(MoverTest, FootstepsFollowTheSwimmingAndWaterFlags) {
    Ground();
    // Starts far back because the whole test runs about 21 m forward and the ground ends at z =
    // 30.
    ThirdPersonCharacter* hero = Hero({0, 0, -20});
    hero->gameObject().AddComponent<AudioSource>()->playOnAwake = false;
    // Owns the clips. When the vector grows it moves the pointers and not the clips, so the Refs
    // handed out earlier stay valid.
    std::vector<std::unique_ptr<AudioClip>> clips;
    auto clip = [&](const char* name) {
        clips.push_back(AudioClip::Create(name, std::vector<int16_t>(441, 0), 1, 44100));
        return Ref<AudioClip>(clips.back().get());
    };
    hero->m_FootstepSounds = {clip("step1"), clip("step2")};
    hero->m_WaterFootstepSounds = {clip("splash1"), clip("splash2")};
    Driver(hero).move = Vector3::forward();
    Run(0.2f);  // up to speed
    // An empty prefix means that no footstep may sound.
    struct Case {
        bool swimming, water;
        const char* prefix;
    };
    // The last case sets both flags: swimming wins and silences the splashes.
    for (const Case& c : {Case{false, false, "step"}, Case{true, false, ""}, Case{false, true, "splash"},
                          Case{true, true, ""}}) {
        GlobalConstant::isSwmming = c.swimming;
        GlobalConstant::isWalkOnWater = c.water;
        // The counter runs on through all cases, so each one compares against its own start.
        const int before = hero->footstepsPlayed();
        // 5 m/s for 1 s: 5 m, three steps of 1.6 m (four with what was left over from before).
        Run(1.0f);
        const int played = hero->footstepsPlayed() - before;
        if (std::string(c.prefix).empty()) {
            EXPECT_EQ(played, 0) << c.swimming << c.water;
        } else {
            EXPECT_GE(played, 3) << c.swimming << c.water;
            EXPECT_LE(played, 4) << c.swimming << c.water;
            ASSERT_NE(hero->lastFootstep(), nullptr);
            // rfind with position 0 tests whether the name starts with the prefix.
            EXPECT_EQ(hero->lastFootstep()->name.rfind(c.prefix, 0), 0u) << hero->lastFootstep()->name;
        }
    }
}

}  // namespace
