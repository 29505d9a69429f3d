#pragma once
// The daily reward's panel: the claim button works only while today's prize is open, and the
// labels show the day of the chain ("Day 3"), the prize ("500") and either "Claim now" or the time
// left until the next claim ("Next reward in 05:12:09"). Every label is optional.
#include "platform/core/Component.h"
#include "platform/packages/DailyReward.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class DailyRewardView : public Behaviour {
    GP_OBJECT(DailyRewardView, Behaviour)
public:
    Ref<DailyReward> reward;
    Ref<Button> claimButton;
    Ref<Text> dayText;
    Ref<Text> prizeText;
    Ref<Text> statusText;

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // Writes the labels and the button state now (Update does it every frame).
    void Refresh();

private:
    bool listening_ = false;
};
