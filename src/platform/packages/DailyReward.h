#pragma once
// A chain of daily prizes: one claim per calendar day (local time), each paying the chain's next
// prize in coins into the stored balance and into the run-time `money`, then moving on to the
// next prize and back to the first after the last.
//
// The settings store keeps the index of the next prize ("DailyRewardIndex") and the time of the
// last claim ("DailyRewardLastClaim", seconds since 1970 as text). Checking the rewards (on start
// and before each claim): when the last claim lies exactly 4 whole days back (the absolute number
// of hours since it, divided by 24 and truncated, is 4) the chain starts over and "CashMode" is
// stored as "On", which unlocks the free-cash mode.
//
// `now` is the clock; tests replace it.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class DailyReward : public Behaviour {
    GP_OBJECT(DailyReward, Behaviour)
public:
    using Clock = std::chrono::system_clock;
    static constexpr const char* kIndexKey = "DailyRewardIndex";
    static constexpr const char* kLastClaimKey = "DailyRewardLastClaim";
    static constexpr const char* kCashModeKey = "CashMode";
    static constexpr int kCashModeDays = 4;

    std::vector<int> rewards{100, 200, 300, 500, 750, 1000, 2000};
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<DailyReward>& m);
    void Start() override;

    // The 4-day rule above; true when it fired.
    bool CheckRewards();
    // Whether today's prize is still to be claimed.
    bool CanClaim() const;
    // Pays the next prize if today's is unclaimed; the coins paid, or 0.
    int Claim();
    // The chain position and prize the next claim pays.
    int nextIndex() const;
    int NextPrize() const;
    // Time of the last claim, if any. A damaged stored time counts as never claimed and is reported
    // once (the view asks every frame), again only if it changes to another damaged text.
    std::optional<Clock::time_point> LastClaim() const;
    // How long until the next claim opens (zero while one is open).
    Clock::duration UntilNextClaim() const;

    // The rule's pieces, alone.
    static int WholeDaysBetween(Clock::time_point a, Clock::time_point b);
    static bool SameCalendarDay(Clock::time_point a, Clock::time_point b);

private:
    void ClaimFromBinding() { Claim(); }
    mutable std::optional<std::string> reportedDamage_;  // the damaged text already reported
};
