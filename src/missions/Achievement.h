#pragma once
// One achievement of the list, as the scene's achievement manager holds it: a named counter in the
// progress store (its progress is stored under `Name`, its claim flag under "is" + `Name`), complete
// once the stored progress reaches `TargetProgress`, and paying `RewardPoints` coins once on claim.
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class FieldVisitor;

struct Achievement {
    std::string Name;  // also the key of its stored progress
    std::string Description;
    Ref<Sprite> IconIncomplete;
    Ref<Sprite> IconComplete;
    int RewardPoints = 0;
    float TargetProgress = 0;
    // Declared with the list; no behaviour reads them.
    bool Secret = false;
    bool Earned = false;
    float currentProgress = 0;

    void VisitFields(FieldVisitor& f);

    // The key of the claim flag of the achievement `name` in the progress store.
    static std::string ClaimKey(const std::string& name) { return "is" + name; }
};
