#include "missions/AchievementItem.h"

#include <algorithm>
#include <charconv>

#include "missions/Achievement.h"
#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(AchievementItem)

namespace {
// The whole number the label reads, nothing before or after it.
bool ParseWhole(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

void AchievementItem::VisitFields(FieldVisitor& f) {
    f("image", image);
    f("name", name);
    f("Description", Description);
    f("rewardText", rewardText);
    f("progressSlider", progressSlider);
    f("claimBtn", claimBtn);
    f("currentp", currentp);
    f("targetP", targetP);
    f("gameUi", gameUi);
}

void AchievementItem::VisitMethods(MethodTable<AchievementItem>& m) {
    m("ClaimBtn", &AchievementItem::ClaimBtn);
    m("BarProgress", &AchievementItem::BarProgress);
}

std::string AchievementItem::Name() const { return name ? name->text : std::string(); }

float AchievementItem::Fraction(float progress) const {
    if (targetP <= 0) return 1;
    return std::clamp(progress / targetP, 0.0f, 1.0f);
}

void AchievementItem::Start() {
    // A row built in a closed panel starts when the panel first opens; an update since then has set
    // its bar from the stored progress already, and adding that again would show it twice.
    if (!progressSlider || barSet_) return;
    const float stored = Data::GetAchievementProgressData(Name());
    progressSlider->fillAmount = std::min(1.0f, Fraction(stored) + progressSlider->fillAmount);
}

void AchievementItem::BarProgress() {
    barSet_ = true;
    if (progressSlider) progressSlider->fillAmount = Fraction(Data::GetAchievementProgressData(Name()));
}

void AchievementItem::ClaimBtn() {
    const std::string achievement = Name();
    // The flag is the record of the payment: a second click in the frame the button goes, or a
    // call from elsewhere, finds it set.
    if (Data::GetAchievemenClaim(Achievement::ClaimKey(achievement))) return;
    int reward = 0;
    if (!rewardText || !ParseWhole(rewardText->text, reward)) {
        Debug::LogError("AchievementItem on '", gameObject().name, "': the reward of '", achievement,
                        "' is not a whole number (", rewardText ? rewardText->text : "no label",
                        "); it cannot be claimed");
        return;
    }
    // The HUD's coin label follows the stored total (Data::CoinsChanged).
    GlobalConstant::money = Data::AddCoins(reward);
    if (claimBtn) claimBtn->SetActive(false);
    GlobalConstant::notificationCount = std::max(0, GlobalConstant::notificationCount - 1);
    Data::SetAchievemenClaim(Achievement::ClaimKey(achievement), true);
}
