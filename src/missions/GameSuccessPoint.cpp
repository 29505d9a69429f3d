/*
 * Turns the arrival of a tagged object at the finish into a won run. The trigger and the method
 * name registered for the scene both lead to GameSuccessCall, which switches the cameras and the
 * effect and then raises a shared flag.
 */
#include "missions/GameSuccessPoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "state/GlobalConstant.h"

GP_REGISTER(GameSuccessPoint)

void GameSuccessPoint::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("MainCamera", MainCamera);
    f("PointCamera", PointCamera);
    f("successPartcile", successPartcile);
    f("ObjTag", ObjTag);
}

void GameSuccessPoint::VisitMethods(MethodTable<GameSuccessPoint>& m) {
    m("GameSuccessCall", &GameSuccessPoint::GameSuccessCall);
}

void GameSuccessPoint::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag(ObjTag)) GameSuccessCall();
}

void GameSuccessPoint::GameSuccessCall() {
    // A finish without its cameras still wins the run; the scene is told what is missing.
    if (MainCamera) MainCamera->SetActive(false);
    if (PointCamera) PointCamera->SetActive(true);
    if (!MainCamera || !PointCamera)
        Debug::LogError("GameSuccessPoint on '", gameObject().name,
                        "': ", MainCamera ? "PointCamera" : "MainCamera", " is not set; the view stays");
    if (successPartcile) successPartcile->SetActive(true);
    // GameUI::Update polls this flag and latches its own isRun, so a second object entering the
    // trigger does not start the success sequence again.
    GlobalConstant::isGameSuccess = true;
}
