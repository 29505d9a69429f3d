/*
 * Lets the hero pick up a ball by touching it, carry it in his hands and throw it along the view.
 * A collision leads to PickUp, ThrowBall turns him and starts the animation, and HoldingGetFalse
 * lets go after a delay; BallDidNull then frees the hands. The pair ball and released holds the
 * phase: no ball is empty hands, a ball not released is being held, and a released one is still
 * clearing the hero.
 */
#include "weapons/BallThrowContoller.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "weapons/BaseBallGoalController.h"

GP_REGISTER(BallThrowContoller)

namespace {
constexpr int kHoldingLayer = 1;
// The throw animation reaches the release point.
constexpr float kReleaseDelay = 1.5f;
// Long enough for a thrown ball to clear the hero.
constexpr float kHandsFreeDelay = 1;

// The true argument takes in colliders on inactive children as well.
void SetColliders(GameObject& go, bool on) {
    for (Collider* c : go.GetComponentsInChildren<Collider>(true)) c->SetEnabled(on);
}
}  // namespace

void BallThrowContoller::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("ball", ball);
    f("throwForce", throwForce);
    f("playerCamera", playerCamera);
    f("anim", anim);
    f("isBaseBAllController", isBaseBAllController);
    f("handsTransform", handsTransform);
    f("initialPos", initialPos);
    f("baseBallBtn", baseBallBtn);
    f("carDriveBtn", carDriveBtn);
    f("isHolding", isHolding);
    f("released", released);
}

void BallThrowContoller::VisitMethods(MethodTable<BallThrowContoller>& m) {
    m("ThrowBall", &BallThrowContoller::ThrowBall);
    m("HoldingGetFalse", &BallThrowContoller::HoldingGetFalse);
    m("BallDidNull", &BallThrowContoller::BallDidNull);
}

void BallThrowContoller::Start() {
    // The buttons may outlive the hero (another hero of the selection is destroyed with its scene
    // objects): the listeners hold a checked reference.
    Ref<BallThrowContoller> self = this;
    if (baseBallBtn)
        baseBallBtn->onClick.AddListener([self] {
            if (self) self->ThrowBall();
        });
    if (carDriveBtn)
        carDriveBtn->onClick.AddListener([self] {
            // Lets go at once, without the turn or the throw animation; with empty hands it does
            // nothing.
            if (self) self->HoldingGetFalse();
        });
    ShowThrowButton(false);
}

void BallThrowContoller::Update() {
    // The keyboard's throw button; touch control throws with the HUD's button.
    if (VehicleInputManager::controlMode == 1 && ball && !released && Input::GetButtonDown("ThrowBall"))
        ThrowBall();
}

void BallThrowContoller::OnCollisionEnter(const Collision& collision) {
    // The ball stays set for kHandsFreeDelay after the release, so touching it, or another ball,
    // in that second picks nothing up.
    if (ball || !collision.gameObject || !collision.gameObject->CompareTag("BaseBall")) return;
    PickUp(*collision.gameObject);
}

void BallThrowContoller::PickUp(GameObject& picked) {
    Transform& t = picked.transform();
    if (handsTransform) t.SetParent(handsTransform.get(), true);
    // Set after the parenting, so the ball sits at the holding point and then follows the hands.
    if (initialPos) t.SetPosition(initialPos->position());
    ball = &picked;
    released = false;
    // The physics must let go of the ball while it is carried, or gravity and its old speed would
    // pull it out of the hands.
    if (auto* body = picked.GetComponent<Rigidbody>()) {
        body->useGravity = false;
        body->isKinematic = true;
        body->velocity = body->angularVelocity = Vector3::zero();
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    // A held ball with live colliders would push against the hero; HoldingGetFalse turns them on
    // again.
    SetColliders(picked, false);
    if (auto* goal = picked.GetComponent<BaseBallGoalController>()) goal->Rearm();
    ShowThrowButton(true);
    if (isBaseBAllController && anim) {
        anim->SetLayerWeight(kHoldingLayer, 1);
        anim->SetTrigger("BaseBallIdle");
    }
}

// Only begins the throw: the ball stays in the hands until the delayed HoldingGetFalse.
void BallThrowContoller::ThrowBall() {
    if (Transform* cam = ViewCamera()) {
        // The hero turns about the vertical only: leaning with the camera's pitch would tip him over.
        Vector3 heading = cam->forward();
        heading.y = 0;
        // Looking straight up or down leaves almost no horizontal part, as forward (0, -1, 0)
        // becomes zero; the hero then keeps his heading, since a zero vector gives no direction.
        if (heading.sqrMagnitude() > 1e-6f)
            transform().SetRotation(Quaternion::LookRotation(heading.normalized()));
    }
    if (anim) anim->SetTrigger("ThrowBall");
    Invoke("HoldingGetFalse", kReleaseDelay, [this] { HoldingGetFalse(); });
}

void BallThrowContoller::HoldingGetFalse() {
    // The delayed call and carDriveBtn both end here; whichever comes second finds the ball
    // released or gone and does nothing.
    if (!ball || released) return;
    released = true;
    // A leftover call could drop the next ball: released by button 0.2 s after the throw began,
    // the hands are free at 1.2 s, and a ball picked up at 1.3 s would be let go at 1.5 s.
    CancelInvoke("HoldingGetFalse");
    GameObject& thrown = *ball;
    thrown.transform().SetParent(nullptr, true);
    SetColliders(thrown, true);
    if (auto* body = thrown.GetComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
        // Free before the push: a frozen body takes no velocity change.
        body->constraints = RigidbodyConstraints::None;
        const Transform* cam = ViewCamera();
        // Unlike the hero's heading, the throw keeps the camera's pitch, so looking up throws
        // higher.
        const Vector3 along = cam ? cam->forward() : transform().forward();
        // VelocityChange ignores mass, so throwForce is the speed the ball gains, whatever it
        // weighs.
        body->AddForce(along * throwForce, ForceMode::VelocityChange);
    }
    if (anim) anim->SetLayerWeight(kHoldingLayer, 0);
    ShowThrowButton(false);
    Invoke("BallDidNull", kHandsFreeDelay, [this] { BallDidNull(); });
}

// Forgets the ball without destroying it, so the same one can be picked up again.
void BallThrowContoller::BallDidNull() {
    ball = nullptr;
    released = false;
}

void BallThrowContoller::ShowThrowButton(bool shown) {
    if (baseBallBtn) baseBallBtn->gameObject().SetActive(shown);
}

// The assigned playerCamera wins over the main camera; the result is null when there is neither,
// which both callers handle.
Transform* BallThrowContoller::ViewCamera() const {
    if (playerCamera) return playerCamera.get();
    ::Camera* main = ::Camera::main();
    return main ? &main->transform() : nullptr;
}

namespace BallThrowContollerCalls {
// Releases the ball given only the hero's object; a hero without this component is left alone.
void HoldingGetFalse(const GameObject& hero) {
    if (auto* c = hero.GetComponent<BallThrowContoller>()) c->HoldingGetFalse();
}
}  // namespace BallThrowContollerCalls
