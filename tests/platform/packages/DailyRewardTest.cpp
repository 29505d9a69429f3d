#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"
#include "platform/packages/DailyReward.h"
#include "platform/packages/DailyRewardView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "support/ExpectErrors.h"

namespace {

using Clock = DailyReward::Clock;
using std::chrono::hours;

// Local noon of a July day: far from any daylight-saving change, so calendar days are 24 h here.
Clock::time_point LocalNoon(int day) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 6;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&t));
}

long long Seconds(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

class DailyRewardTest : public ::testing::Test {
protected:
    DailyRewardTest() {
        SettingsStore::OpenGlobalInMemory();
        GlobalConstant::ResetForTests();
    }
    ~DailyRewardTest() override { GlobalConstant::ResetForTests(); }

    // A reward object on the test clock; its start (the 4-day check) runs on the next frame.
    DailyReward* Make(std::vector<int> prizes = {100, 200, 300}) {
        auto* r = GameObject::Create("DailyReward")->AddComponent<DailyReward>();
        r->rewards = std::move(prizes);
        r->now = [this] { return now; };
        return r;
    }
    void StoreLastClaim(Clock::time_point t, int index) {
        PlayerPrefs::SetString(DailyReward::kLastClaimKey, std::to_string(Seconds(t)));
        PlayerPrefs::SetInt(DailyReward::kIndexKey, index);
    }

    EngineScope scope;
    Clock::time_point now = LocalNoon(10);
};

TEST_F(DailyRewardTest, CashModeOnlyWhenTheLastClaimIsFourWholeDaysBack) {
    struct Case {
        int hoursSinceClaim;
        bool unlocks;
    };
    // 96..119 h truncate to 4 days; the distance counts either way, so a clock set back counts too.
    const Case cases[] = {{95, false}, {96, true}, {119, true}, {120, false}, {-100, true}, {-95, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hoursSinceClaim);
        PlayerPrefs::DeleteAll();
        const Clock::time_point last = LocalNoon(10);
        StoreLastClaim(last, 2);
        now = last + hours(c.hoursSinceClaim);
        DailyReward* r = Make();
        scope.Frames(1);  // start checks the rewards
        EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), c.unlocks ? "On" : "Off");
        EXPECT_EQ(r->nextIndex(), c.unlocks ? 0 : 2) << "the chain starts over exactly when the mode unlocks";
        Object::Destroy(r->gameObject());
    }
}

TEST_F(DailyRewardTest, NoClaimYetUnlocksNothing) {
    DailyReward* r = Make();
    scope.Frames(1);
    EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), "Off");
    EXPECT_TRUE(r->CanClaim());
    EXPECT_FALSE(PlayerPrefs::HasKey("CashMode"));
}

TEST_F(DailyRewardTest, ClaimPaysOncePerCalendarDayIntoCoinsAndMoney) {
    Data::SetCoins(50);
    GlobalConstant::money = 1000;
    DailyReward* r = Make();
    scope.Frames(1);
    ASSERT_TRUE(r->CanClaim());
    EXPECT_EQ(r->Claim(), 100);
    EXPECT_EQ(Data::GetCoins(), 150);
    EXPECT_EQ(GlobalConstant::money, 1100);
    EXPECT_FALSE(r->CanClaim());

    now += hours(11);  // 23:00, the same day
    EXPECT_EQ(r->Claim(), 0);
    EXPECT_EQ(Data::GetCoins(), 150);
    EXPECT_EQ(GlobalConstant::money, 1100);
    EXPECT_GT(r->UntilNextClaim(), Clock::duration::zero());
    EXPECT_LE(r->UntilNextClaim(), hours(1));

    now += hours(2);  // 01:00 the next day: a new calendar day, though only 13 h later
    EXPECT_TRUE(r->CanClaim());
    EXPECT_EQ(r->UntilNextClaim(), Clock::duration::zero());
    EXPECT_EQ(r->Claim(), 200);
    EXPECT_EQ(Data::GetCoins(), 350);
    EXPECT_EQ(GlobalConstant::money, 1300);
    EXPECT_EQ(PlayerPrefs::GetString(DailyReward::kLastClaimKey), std::to_string(Seconds(now)));
}

TEST_F(DailyRewardTest, ChainAdvancesAndWrapsAcrossLaunches) {
    std::vector<int> paid;
    for (int day = 0; day < 4; ++day) {
        now = LocalNoon(10 + day);
        DailyReward* r = Make({10, 20, 30});  // each day a fresh launch: the store carries the chain
        scope.Frames(1);
        paid.push_back(r->Claim());
        Object::Destroy(r->gameObject());
        scope.Frames(1);
    }
    EXPECT_EQ(paid, (std::vector<int>{10, 20, 30, 10}));
    EXPECT_EQ(PlayerPrefs::GetInt(DailyReward::kIndexKey), 1);
    EXPECT_EQ(Data::GetCoins(), 70);
}

TEST_F(DailyRewardTest, ClaimFourDaysLaterPaysTheFirstPrizeAndUnlocksCashMode) {
    StoreLastClaim(LocalNoon(10), 2);
    now = LocalNoon(14);  // 96 h
    DailyReward* r = Make();
    // Claimed before the start ran: the claim checks the rewards itself.
    EXPECT_EQ(r->Claim(), 100);
    EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), "On");
    EXPECT_EQ(r->nextIndex(), 1);

    // Five days off keeps the chain where it was.
    PlayerPrefs::DeleteAll();
    StoreLastClaim(LocalNoon(10), 2);
    now = LocalNoon(15);
    EXPECT_EQ(r->Claim(), 300);
    EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), "Off");
}

TEST_F(DailyRewardTest, BrokenStoredTimeIsReportedAndCountsAsNeverClaimed) {
    ExpectErrors expected{"DailyRewardLastClaim"};
    PlayerPrefs::SetString(DailyReward::kLastClaimKey, "yesterday");
    std::vector<std::string> errors;
    const int token = Debug::AddListener([&](LogType type, std::string_view line) {
        if (type == LogType::Error) errors.emplace_back(line);
    });
    DailyReward* r = Make();
    scope.Frames(1);
    EXPECT_TRUE(r->CanClaim());
    EXPECT_EQ(r->Claim(), 100);
    Debug::RemoveListener(token);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("DailyRewardLastClaim"), std::string::npos) << errors.front();
    EXPECT_EQ(PlayerPrefs::GetString("CashMode", "Off"), "Off");
}

// The view asks for the last claim every frame: a damaged time is one error line, not one per frame;
// another damaged text is reported again, and a claim stores a good time that ends the reports.
TEST_F(DailyRewardTest, ADamagedStoredTimeIsReportedOnceNotEveryFrame) {
    ExpectErrors expected{"DailyRewardLastClaim"};
    LogCapture log;
    PlayerPrefs::SetString(DailyReward::kLastClaimKey, "12x");
    DailyReward* r = Make();
    auto* view = GameObject::Create("Panel")->AddComponent<DailyRewardView>();
    view->reward = r;
    scope.Frames(30);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(r->CanClaim());

    PlayerPrefs::SetString(DailyReward::kLastClaimKey, "99999999999999999999");  // beyond any clock
    scope.Frames(30);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_TRUE(r->CanClaim());

    EXPECT_EQ(r->Claim(), 100);
    scope.Frames(30);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_FALSE(r->CanClaim());
}

TEST_F(DailyRewardTest, ViewButtonClaimsAndClosesUntilTomorrow) {
    DailyReward* r = Make();
    auto* panel = GameObject::Create("Panel");
    auto* button = GameObject::Create("Claim")->AddComponent<Button>();
    auto* day = GameObject::Create("Day")->AddComponent<Text>();
    auto* prize = GameObject::Create("Prize")->AddComponent<Text>();
    auto* status = GameObject::Create("Status")->AddComponent<Text>();
    auto* view = panel->AddComponent<DailyRewardView>();
    view->reward = r;
    view->claimButton = button;
    view->dayText = day;
    view->prizeText = prize;
    view->statusText = status;
    scope.Frames(1);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(day->text, "Day 1");
    EXPECT_EQ(prize->text, "100");
    EXPECT_EQ(status->text, "Claim now");

    const int coins = Data::GetCoins();
    button->Click();
    EXPECT_EQ(Data::GetCoins(), coins + 100);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(day->text, "Day 2");
    EXPECT_EQ(prize->text, "200");
    EXPECT_EQ(status->text, "Next reward in 12:00:00");
    button->Click();  // a click on the closed button pays nothing
    EXPECT_EQ(Data::GetCoins(), coins + 100);

    now = LocalNoon(11);
    scope.Frames(1);
    EXPECT_TRUE(button->interactable());
}

}  // namespace
