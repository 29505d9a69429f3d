/*
 * Shows the state of a DailyReward and passes button clicks to it. Start finds the reward and
 * hooks up the button; from then on Refresh, run every frame and right after a click, reads
 * everything anew, so the view holds no copy of the claim state that could go stale.
 */
#include "platform/packages/DailyRewardView.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(DailyRewardView)

void DailyRewardView::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("reward", reward);
    f("claimButton", claimButton);
    f("dayText", dayText);
    f("prizeText", prizeText);
    f("statusText", statusText);
}

void DailyRewardView::Start() {
    if (!reward) reward = GetComponent<DailyReward>();
    if (!reward) {
        Debug::LogError("DailyRewardView on '", gameObject().name,
                        "': no DailyReward to show; the panel stays as it is");
        return;
    }
    // The flag keeps a second Start from adding a second listener.
    if (claimButton && !listening_) {
        Ref<DailyRewardView> self(this);
        claimButton->onClick.AddListener([self] {
            // A click can come after the view or its reward is gone, so both are tested at call
            // time.
            if (!self || !self->reward) return;
            self->reward->Claim();
            self->Refresh();
        });
        listening_ = true;
    }
    Refresh();
}

void DailyRewardView::Update() { Refresh(); }

void DailyRewardView::Refresh() {
    if (!reward) return;
    const DailyReward& r = *reward;
    const bool open = r.CanClaim();
    if (claimButton) claimButton->SetInteractable(open);
    if (dayText) dayText->text = "Day " + std::to_string(r.nextIndex() + 1);
    if (prizeText) prizeText->text = std::to_string(r.NextPrize());
    if (statusText) {
        if (open) {
            statusText->text = "Claim now";
        } else {
            const long long s = std::chrono::duration_cast<std::chrono::seconds>(r.UntilNextClaim()).count();
            char buf[32];
            // Hours are not wrapped, minutes and seconds are: 18729 seconds prints as 05:12:09.
            std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
            statusText->text = std::string("Next reward in ") + buf;
        }
    }
}
