#pragma once
// The hero's ball of the throwing side-games. Walking into a ball (tagged "BaseBall") while the hands
// are free takes it into the hand: it sits at `initialPos`, frozen, and the throw button shows.
// ThrowBall (the HUD's throw button, or the keyboard's "ThrowBall") turns the hero to the camera's heading
// and plays the throw; 1.5 s later HoldingGetFalse lets the ball go along the camera's view at `throwForce`.
// Anything that needs the hands (the car drive button, a car entry, shooting, sprinting, a change of control)
// lets go of it at once through HoldingGetFalse. The hands stay taken for 1 s after a throw (BallDidNull), so
// the ball just thrown is not caught again by the hero it leaves.
//
// A held ball is let go once: a second HoldingGetFalse before BallDidNull (the throw's delayed call
// after a sprint already threw it, fire held over several frames) does not push the ball in flight
// again, and a release cancels the throw's pending delayed call so it cannot throw the next ball. A
// held ball's colliders are off: in the hand it would push the hero holding it.
#include "platform/core/Engine.h"

class Animator;
class Button;

class BallThrowContoller : public Behaviour {
    GP_OBJECT(BallThrowContoller, Behaviour)
public:
    Ref<GameObject> ball;  // the held ball, until BallDidNull after its release
    float throwForce = 5;
    Ref<Transform> playerCamera;  // null: the main camera
    Ref<Animator> anim;
    bool isBaseBAllController = false;  // play the holding pose (animation layer 1)
    Ref<Transform> handsTransform;
    Ref<Transform> initialPos;
    Ref<Button> baseBallBtn;
    Ref<Button> carDriveBtn;
    bool isHolding = true;  // kept for scene data; nothing reads it

    bool released = false;  // the held ball was let go and BallDidNull has not run yet

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void ThrowBall();
    void HoldingGetFalse();
    void BallDidNull();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<BallThrowContoller>& m);

private:
    void PickUp(GameObject& picked);
    void ShowThrowButton(bool shown);
    Transform* ViewCamera() const;
};

namespace BallThrowContollerCalls {
// Lets go of a held ball (the hero's ball thrower on this object); no ball, no effect.
void HoldingGetFalse(const GameObject& hero);
}  // namespace BallThrowContollerCalls
