/*
 * Adds reported progress to a named achievement's stored total, then refreshes the matching row of
 * the loaded list. The store is written before the list is looked at, so the early returns further
 * on still leave the progress counted. Code below missions gets here through the MissionsPort
 * hook, which is set during static initialisation.
 */
#include "missions/AchievementUpdater.h"

#include "missions/AchievementItem.h"
#include "missions/AchievementManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "state/MissionsPort.h"

AchievementUpdater& AchievementUpdater::Instance() {
    static AchievementUpdater instance;
    return instance;
}

void AchievementUpdater::Add(const std::string& name, float progress) {
    achievementManager = Object::FindObjectOfType<AchievementManager>();
    const float before = Data::GetAchievementProgressData(name);
    const float stored = before + progress;
    Data::SetAchievementProgressData(name, stored);
    AchievementManager* list = achievementManager.get();
    if (!list) return;

    const int index = list->LastIndexOf(name);
    if (index < 0) return;
    UpdatedItemIndex = index;
    if (static_cast<size_t>(index) >= list->achivementList.size()) return;  // the list is not built yet
    AchievementItem* row = list->achivementList[static_cast<size_t>(index)].get();
    if (!row) return;
    row->BarProgress();
    // With a target of 10 and 9 stored, adding 1 gives 10 and completes the row. Adding 0 to a
    // stored 10 fails the second test, so the notification is not counted twice.
    if (stored == row->targetP && stored != before) {
        if (row->image) row->image->sprite = list->Achievements[static_cast<size_t>(index)].IconComplete;
        GlobalConstant::notificationCount += 1;
        if (row->claimBtn) row->claimBtn->SetActive(true);
    }
}

namespace {
// The folders below missions (the hero) report their achievements through the port.
const bool hooked = [] {
    MissionsPort::hooks().addAchievement = [](const std::string& name, float progress) {
        AchievementUpdater::Instance().Add(name, progress);
    };
    return true;
}();
}  // namespace
