/*
 * Names an achievement's fields for a visitor, so the entries of a manager's `Achievements` can be
 * visited field by field.
 */
#include "missions/Achievement.h"

#include "platform/core/TypeInfo.h"

void Achievement::VisitFields(FieldVisitor& f) {
    f("Name", Name);
    f("Description", Description);
    f("IconIncomplete", IconIncomplete);
    f("IconComplete", IconComplete);
    f("RewardPoints", RewardPoints);
    f("TargetProgress", TargetProgress);
    f("Secret", Secret);
    f("Earned", Earned);
    f("currentProgress", currentProgress);
}
