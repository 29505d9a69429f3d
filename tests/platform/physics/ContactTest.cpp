#include "PhysicsTestSupport.h"

#include "platform/core/Reflect.h"

GP_REGISTER(ContactLog)

namespace {

// A ball moving at 5 m/s along x through a 1 m trigger with nothing else around.
class TriggerPass : public PhysicsTest {
protected:
    TriggerPass() {
        Physics::gravity = Vector3::zero();
        zone = StaticBox("Zone", {0, 0, 0}, {1, 4, 4});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        zone->AddComponent<ContactLog>();
        ball = DynamicSphere("Ball", {-2, 0, 0}, 0.25f);
        ball->gameObject().AddComponent<ContactLog>();
        ball->velocity = {5, 0, 0};
    }
    // The hooks seen by the zone, one letter a step (E enter, S stay, X exit, . nothing).
    std::string Trace(int steps) {
        std::string out;
        for (int i = 0; i < steps; ++i) {
            const size_t before = ContactLog::lines().size();
            Steps(1);
            char ch = '.';
            for (size_t k = before; k < ContactLog::lines().size(); ++k) {
                const std::string& l = ContactLog::lines()[k];
                if (l.rfind("Zone:", 0) != 0) continue;
                ch = l.find("Enter") != std::string::npos  ? 'E'
                     : l.find("Stay") != std::string::npos ? 'S'
                                                           : 'X';
            }
            out += ch;
        }
        return out;
    }
    GameObject* zone;
    Rigidbody* ball;
};

TEST_F(TriggerPass, EnterOnceStayEachStepExitOnceOnBothSides) {
    // The ball's surface reaches the zone (x = -0.5) after 1.25 m = 12.5 steps and leaves it
    // (its back passes x = 0.5) after 2.75 m = 27.5 steps. Trigger pairs are tested at the poses a
    // step ends with, so the overlap that begins in step 13 is reported by step 13 and the one that
    // ends in step 28 by step 28.
    const std::string trace = Trace(40);
    EXPECT_EQ(trace, std::string(12, '.') + "E" + std::string(14, 'S') + "X" + std::string(12, '.'));
    // The ball is told the same, naming the zone; it keeps its speed (a trigger does not push).
    EXPECT_EQ(Lines("Ball:TriggerEnter:Zone").size(), 1u);
    EXPECT_EQ(Lines("Ball:TriggerStay:Zone").size(), 14u);
    EXPECT_EQ(Lines("Ball:TriggerExit:Zone").size(), 1u);
    EXPECT_NEAR(ball->velocity.x, 5, 1e-4f);
    EXPECT_TRUE(Lines("Collision").empty());
}

TEST_F(TriggerPass, DisablingTheTriggerInsideSendsExitAtOnceAndNothingMore) {
    Steps(16);
    ASSERT_EQ(Lines("Zone:TriggerEnter").size(), 1u);
    const size_t before = ContactLog::lines().size();
    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    // Both sides hear the exit while the collider is being switched off.
    ASSERT_EQ(ContactLog::lines().size(), before + 2);
    EXPECT_EQ(Lines("TriggerExit").size(), 2u);
    Steps(20);
    EXPECT_EQ(ContactLog::lines().size(), before + 2);
    // Switched on again with the ball gone: nothing.
    zone->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(5);
    EXPECT_EQ(ContactLog::lines().size(), before + 2);
}

TEST_F(TriggerPass, DeactivatedObjectGetsNoContactsButTheOtherSideHearsExit) {
    Steps(16);
    ball->gameObject().SetActive(false);
    EXPECT_EQ(Lines("Zone:TriggerExit:Ball").size(), 1u);
    EXPECT_TRUE(Lines("Ball:TriggerExit").empty());
}

TEST_F(TriggerPass, DestroyedBodyEndsItsPairs) {
    Steps(16);
    Object::Destroy(&ball->gameObject());
    Steps(1);
    EXPECT_EQ(Lines("Zone:TriggerExit:Ball").size(), 1u);
    Steps(3);
    EXPECT_EQ(Lines("Zone:TriggerExit").size(), 1u);
}

TEST_F(TriggerPass, DisabledBehaviourStillReceivesContacts) {
    zone->GetComponent<ContactLog>()->SetEnabled(false);
    Steps(16);
    EXPECT_EQ(Lines("Zone:TriggerEnter:Ball").size(), 1u);
}

TEST_F(PhysicsTest, TriggersNeedABodyOnOneSide) {
    GameObject* a = StaticBox("A", {0, 0, 0}, {1, 1, 1});
    a->GetComponent<BoxCollider>()->isTrigger = true;
    a->AddComponent<ContactLog>();
    StaticBox("B", {0.2f, 0, 0}, {1, 1, 1})->AddComponent<ContactLog>();
    Steps(3);
    EXPECT_TRUE(ContactLog::lines().empty());
    // A kinematic body on one side is enough.
    Rigidbody* k = DynamicBox("K", {0, 0.3f, 0});
    k->isKinematic = true;
    k->gameObject().AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(Lines("A:TriggerEnter:K").size(), 1u);
    EXPECT_EQ(Lines("K:TriggerEnter:A").size(), 1u);
}

TEST_F(PhysicsTest, FallingBoxCollidesWithGroundWithContactData) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20})->AddComponent<ContactLog>();
    Rigidbody* box = DynamicBox("Crate", {0, 2, 0});
    auto* log = box->gameObject().AddComponent<ContactLog>();
    scope.Seconds(2, 0.02f);
    ASSERT_EQ(Lines("Crate:CollisionEnter:Ground").size(), 1u);
    EXPECT_EQ(Lines("Ground:CollisionEnter:Crate").size(), 1u);
    EXPECT_TRUE(Lines("CollisionExit").empty());
    EXPECT_GT(Lines("Crate:CollisionStay").size(), 30u);
    const Collision& c = log->lastCollision;
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the ground toward the crate
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.11f);   // within one step's fall of the surface
    EXPECT_EQ(c.gameObject->name, "Ground");
    EXPECT_EQ(c.rigidbody, nullptr);
    // Ground minus crate, taken before the impact step: the crate fell at about sqrt(2 g 1.5).
    EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.4f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ContactsReachTheChildColliderAndItsBodysObject) {
    Physics::gravity = Vector3::zero();
    // A kinematic hero with a fist volume on a child; a crate body with a bumper on a child.
    Rigidbody* hero = DynamicBox("Hero", {0, 0, 0});
    hero->isKinematic = true;
    hero->gameObject().AddComponent<ContactLog>();
    GameObject* fist = Make("Fist", {0, 0, 1});
    fist->transform().SetParent(&hero->transform());
    fist->AddComponent<SphereCollider>()->radius = 0.2f;
    fist->GetComponent<SphereCollider>()->isTrigger = true;
    fist->AddComponent<ContactLog>();
    Rigidbody* crate = DynamicBox("Crate", {0, 0, 4});
    crate->gameObject().AddComponent<ContactLog>();
    GameObject* bumper = Make("Bumper", {0, 0, 3.2f});
    bumper->transform().SetParent(&crate->transform());
    bumper->AddComponent<BoxCollider>()->size = {1, 1, 0.4f};
    Steps(2);
    EXPECT_TRUE(ContactLog::lines().empty());
    // The fist reaches the bumper: the fist's object and the hero's object hear it, and so does
    // the crate's object (the bumper has no behaviour of its own).
    hero->MovePosition({0, 0, 1.9f});
    Steps(2);
    EXPECT_EQ(Lines("Fist:TriggerEnter:Bumper").size(), 1u);
    EXPECT_EQ(Lines("Hero:TriggerEnter:Bumper").size(), 1u);
    EXPECT_EQ(Lines("Crate:TriggerEnter:Fist").size(), 1u);
    // The hero's own box then hits the bumper: a collision naming the child and the crate's body.
    ContactLog::lines().clear();
    for (int i = 1; i <= 8; ++i) {  // the hero's front reaches the bumper's back (z = 3) at i = 6
        hero->MovePosition({0, 0, 1.9f + 0.1f * static_cast<float>(i)});
        Steps(1);
    }
    ASSERT_EQ(Lines("Hero:CollisionEnter:Bumper").size(), 1u);
    const Collision& c = hero->GetComponent<ContactLog>()->lastCollision;
    EXPECT_EQ(&c.collider->gameObject(), bumper);
    EXPECT_EQ(c.rigidbody, crate);
    EXPECT_EQ(c.gameObject, &crate->gameObject());
    EXPECT_EQ(Lines("Crate:CollisionEnter:Hero").size(), 1u);
    EXPECT_GT(crate->velocity.z, 0.5f);
}

TEST_F(PhysicsTest, CollisionMatrixLetsIgnoredLayersPass) {
    Layers::SetCollide(9, 16, false);
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20}, 9);
    Rigidbody* ghost = DynamicBox("Ghost", {0, 1, 0});
    ghost->gameObject().layer = 16;
    Rigidbody* solid = DynamicBox("Solid", {3, 1, 0});
    scope.Seconds(1, 0.02f);
    EXPECT_LT(ghost->transform().position().y, -2);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, TwoPartsOfOneCharacterNeverPairButReachAnother) {
    Physics::gravity = Vector3::zero();
    // A character: a kinematic root with a trigger capsule, and a kinematic hand bone under it
    // carrying a fist volume that sits inside the capsule. A second character stands in reach.
    auto character = [&](const std::string& name, const Vector3& at) {
        GameObject* root = Make(name, at);
        root->AddComponent<Rigidbody>()->isKinematic = true;
        auto* capsule = root->AddComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        root->AddComponent<ContactLog>();
        GameObject* hand = Make(name + "Hand", at + Vector3{0.3f, 0, 0});
        hand->transform().SetParent(&root->transform());
        hand->AddComponent<Rigidbody>()->isKinematic = true;
        GameObject* fist = Make(name + "Fist", at + Vector3{0.3f, 0, 0});
        fist->transform().SetParent(&hand->transform());
        fist->AddComponent<SphereCollider>()->radius = 0.2f;
        fist->GetComponent<SphereCollider>()->isTrigger = true;
        fist->AddComponent<ContactLog>();
        return root;
    };
    character("Fighter", {0, 0, 0});
    GameObject* other = character("Victim", {5, 0, 0});
    Steps(3);
    EXPECT_TRUE(ContactLog::lines().empty());
    // The other character walks into the fighter's reach: his capsule meets the fighter's fist.
    other->transform().SetPosition({0.8f, 0, 0});
    Steps(2);
    EXPECT_EQ(Lines("FighterFist:TriggerEnter:Victim").size(), 1u);
    EXPECT_EQ(Lines("Victim:TriggerEnter:FighterFist").size(), 1u);
    EXPECT_TRUE(Lines("Fighter:TriggerEnter:FighterFist").empty());
    EXPECT_TRUE(Lines("Victim:TriggerEnter:VictimFist").empty());
}

}  // namespace
