#pragma once
// The mega ramp's finish: every object tagged `tagObj` that enters makes its own delayed success
// 20 s later (the jump has time to land), which wins the run only if it is not over by then.
#include <string>

#include "platform/core/Component.h"

class MegaRampFinishedPoint : public Behaviour {
    GP_OBJECT(MegaRampFinishedPoint, Behaviour)
public:
    static constexpr float kSuccessDelay = 20;  // seconds from contact to success

    std::string tagObj = "vehicle_collider";

    void OnTriggerEnter(Collider& other) override;
    void GameSuccess();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MegaRampFinishedPoint>& m);
};
