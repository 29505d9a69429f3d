// What a rewarded video watched to the end pays, chosen by the shared reward selector.
#include <gtest/gtest.h>

#include "ads/Data_KTN.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "support/GameTest.h"

using RewardTest = GameTest;

// The coins start above zero to show that the reward is added and does not replace the balance:
// 120 + 50 = 170.
TEST_F(RewardTest, RewardedVideoFivePaysFiftyOnce) {
    LogCapture log;
    Data::SetCoins(120);
    GlobalConstant::watchVideo = 5;
    Data_KTN::RewardedAdWatched();
    EXPECT_EQ(Data::GetCoins(), 170);
    EXPECT_EQ(log.Count("Reward Received"), 1);
    EXPECT_EQ(log.Count("reward"), 1);  // the lower-case line, not "Reward Received"
}

// Mode 3 gets 3 rounds, so 5 becomes 8; modes 6 and 1 get 30, so 5 becomes 35. Each row pauses the
// game again first, since the reward before it has resumed it.
TEST_F(RewardTest, RewardedVideoSixAddsAmmunitionByModeAndResumes) {
    struct Case {
        int mode;
        int added;
    } cases[] = {{6, 30}, {3, 3}, {1, 30}};
    for (auto& c : cases) {
        GlobalConstant::Mode = c.mode;
        GlobalConstant::ammoCount = 5;
        GlobalConstant::isPause = true;
        Time::timeScale = 0;
        GlobalConstant::watchVideo = 6;
        Data_KTN::RewardedAdWatched();
        EXPECT_EQ(GlobalConstant::ammoCount, 5 + c.added) << "mode " << c.mode;
        EXPECT_FLOAT_EQ(Time::timeScale, 1);
        EXPECT_FALSE(GlobalConstant::isPause);
    }
}

// None of these selector values has a reward, so the 10 coins stay. watchVideo is still 9 when the
// store reward runs. The test never sets ammoCount, so the 20 is the value a fresh GameTest starts
// with.
TEST_F(RewardTest, RewardsForAbsentStoresChangeNothing) {
    Data::SetCoins(10);
    for (int v : {1, 2, 3, 4, 0, 9}) {
        GlobalConstant::watchVideo = v;
        Data_KTN::RewardedAdWatched();
    }
    GlobalConstant::isStoreWatch = true;
    Data_KTN::StoreRewardedAdWathced();
    EXPECT_EQ(Data::GetCoins(), 10);
    EXPECT_EQ(GlobalConstant::ammoCount, 20);
}
