/*
 * Builds the achievement rows from stored progress and claim flags, then keeps the coin label in
 * step with the running balance. Rows take their icon and claim button at build time; later
 * progress goes from LevelUp to the updater instead of through the builder. The unclaimed count is
 * shared with the rows, whose claims lower it again.
 */
#include "missions/AchievementManager.h"

#include "missions/AchievementItem.h"
#include "missions/AchievementUpdater.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(AchievementManager)

namespace {
void Write(const Ref<Text>& label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

void AchievementManager::VisitFields(FieldVisitor& f) {
    f("Achievements", Achievements);
    f("achivementPrefeb", achivementPrefeb);
    f("achivementContainer", achivementContainer);
    f("achivementList", achivementList);
    f("money", money);
    f("notificationCircle", notificationCircle);
    f("notificationCircleText", notificationCircleText);
    f("achivementPannel", achivementPannel);
    f("tempMony", tempMony);
    f("itemInfo", itemInfo);
    f("UpdatedItemIndex", UpdatedItemIndex);
    f("tempNotificationCount", tempNotificationCount);
}

void AchievementManager::VisitMethods(MethodTable<AchievementManager>& m) {
    m("LevelUp", &AchievementManager::LevelUp);
    m("AchivemetBtn", &AchievementManager::AchivemetBtn);
    m("Close", &AchievementManager::Close);
    m("BuildList", &AchievementManager::BuildList);
}

void AchievementManager::Start() { BuildList(); }

void AchievementManager::BuildList() {
    if (money) {
        // The label starts from the stored total, while Update follows GlobalConstant::money; if
        // the two differ, the next Update shows the latter.
        tempMony = Data::GetCoins();
        money->text = std::to_string(tempMony);
    }
    // Taken before the loop, so it excludes what this build adds.
    tempNotificationCount = GlobalConstant::notificationCount;
    // An empty list needs no template, so it passes without an error.
    if (!achivementPrefeb && !Achievements.empty()) {
        Debug::LogError("AchievementManager on '", gameObject().name,
                        "': no row template (achivementPrefeb); the list shows no rows");
        return;
    }
    for (const Achievement& entry : Achievements) {
        GameObject* row = Instantiate(achivementPrefeb);
        itemInfo = row ? row->GetComponent<AchievementItem>() : nullptr;
        // A row without its behaviour keeps its place in the list, so the indexes stay those of
        // Achievements.
        achivementList.push_back(itemInfo);
        if (!itemInfo) {
            Debug::LogError("AchievementManager on '", gameObject().name, "': the row template ",
                            achivementPrefeb.path(), " has no AchievementItem (row '", entry.Name,
                            "' skipped)");
            if (row) Destroy(row);
            continue;
        }
        AchievementItem& item = *itemInfo;
        Write(item.name, entry.Name);
        Write(item.Description, entry.Description);
        // Reaching the target exactly counts as complete: 10 stored of 10 qualifies. A target of 0
        // is complete with nothing stored.
        if (Data::GetAchievementProgressData(entry.Name) >= entry.TargetProgress) {
            if (item.image) item.image->sprite = entry.IconComplete;
            if (!Data::GetAchievemenClaim(Achievement::ClaimKey(entry.Name))) {
                // The raised count goes through the store before the shared value takes it, so the
                // two stay equal.
                Data::SetCalimAchivement(GlobalConstant::notificationCount + 1);
                GlobalConstant::notificationCount = Data::GetCalimAchivement();
                // Nothing here switches the button off, so the other rows show it as the template
                // has it.
                if (item.claimBtn) item.claimBtn->SetActive(true);
            }
        } else if (item.image) {
            item.image->sprite = entry.IconIncomplete;
        }
        // This label is also data: the row's ClaimBtn parses it back as the payment, so it must
        // stay a bare number. "50" pays, while "50 coins" would be refused.
        Write(item.rewardText, std::to_string(entry.RewardPoints));
        // The row divides stored progress by this to fill its bar: 3 of 12 gives 0.25. Left at 0,
        // the bar would read full.
        item.targetP = entry.TargetProgress;
        if (achivementContainer) row->transform().SetParent(&achivementContainer->transform(), false);
    }
}

void AchievementManager::Update() {
    // The text is rebuilt only when the balance differs from the value last shown.
    if (GlobalConstant::money == tempMony) return;
    tempMony = GlobalConstant::money;
    Write(money, std::to_string(tempMony));
}

void AchievementManager::LevelUp(std::string name) { AchievementUpdater::Instance().Add(name, 1); }

void AchievementManager::AchivemetBtn() {
    if (achivementPannel) achivementPannel->SetActive(true);
}

void AchievementManager::Close() {
    if (achivementPannel) achivementPannel->SetActive(false);
}

int AchievementManager::LastIndexOf(const std::string& name) const {
    // Searching from the end makes the later of two equal names win: for A, B, A, the name A gives
    // 2.
    for (int i = static_cast<int>(Achievements.size()) - 1; i >= 0; --i)
        if (Achievements[static_cast<size_t>(i)].Name == name) return i;
    return -1;
}
