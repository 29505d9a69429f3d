#pragma once
// A level's finish: when an object tagged `ObjTag` enters the trigger, the view switches from the
// main camera to the finish camera, the success effect (if any) comes on and the run is won at once
// (the HUD turns isGameSuccess into its panel).
#include <string>

#include "platform/core/Component.h"

class GameSuccessPoint : public Behaviour {
    GP_OBJECT(GameSuccessPoint, Behaviour)
public:
    Ref<GameObject> MainCamera;
    Ref<GameObject> PointCamera;
    Ref<GameObject> successPartcile;  // optional
    std::string ObjTag = "vehicle_collider";

    void OnTriggerEnter(Collider& other) override;
    void GameSuccessCall();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GameSuccessPoint>& m);
};
