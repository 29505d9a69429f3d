// The success panel's reward counter: the reward counted up in visible steps with a money picture
// each, the remainder last, the panel's buttons only at the end, and the counted amount added to
// the stored balance without losing what the player picked up during the level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/MoneyCounterAdd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "support/GameTest.h"

namespace {

class MoneyCounterAddTest : public GameTest {
protected:
    MoneyCounterAddTest() {
        GameObject* panel = GameObject::Create("SuccessPanel");
        counter = panel->AddComponent<MoneyCounterAdd>();
        counter->numOfiteration = 7;
        counter->rate = 0.1f;
        counter->rewradMoneyText = GameObject::Create("RewardText")->AddComponent<Text>();
        picture = GameObject::Create("MoneyPicture");
        counter->moneyitem.source = picture;
        counter->moneyItemPos = &GameObject::Create("PicturesFrom")->transform();
        counter->moneyItemPos->SetPosition({3, 2, 0});
        pictures = GameObject::Create("Pictures");
        counter->moneyItemParent = &pictures->transform();
        for (const char* name : {"btnNext", "btnMainMenu"}) {
            GameObject* b = GameObject::Create(name);
            b->SetActive(false);
            counter->button.push_back(b);
        }
        coinsToken = Data::CoinsChanged.Subscribe([this](int total) { shownTotal = total; });
    }
    ~MoneyCounterAddTest() override { Data::CoinsChanged.Unsubscribe(coinsToken); }

    std::string Shown() const { return counter->rewradMoneyText->text; }
    bool ButtonsShown() const {
        for (const Ref<GameObject>& b : counter->button)
            if (!b->activeSelf()) return false;
        return true;
    }
    int Pictures() const { return pictures->transform().childCount(); }

    MoneyCounterAdd* counter = nullptr;
    GameObject* picture = nullptr;
    GameObject* pictures = nullptr;
    int coinsToken = 0;
    int shownTotal = -1;
};

TEST_F(MoneyCounterAddTest, FiveHundredInSevenStepsOf71ThenTheRemainderAndTheButtons) {
    Data::SetCoins(40);
    counter->AddCoins(500);
    // The first step is counted at once, each next one `rate` later: read half way between them.
    std::vector<std::string> steps{Shown()};
    scope.Seconds(0.05f);
    for (int i = 1; i < 7; ++i) {
        EXPECT_FALSE(ButtonsShown()) << "step " << i;
        scope.Seconds(0.1f);
        steps.push_back(Shown());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"71", "142", "213", "284", "355", "426", "497"}));
    EXPECT_EQ(Pictures(), 7) << "a money picture each step";
    EXPECT_EQ(Data::GetCoins(), 40) << "nothing banked while it counts";
    EXPECT_FALSE(ButtonsShown());
    scope.Seconds(0.1f);
    EXPECT_EQ(Shown(), "500");
    EXPECT_TRUE(ButtonsShown());
    EXPECT_EQ(Data::GetCoins(), 540);
    EXPECT_EQ(GlobalConstant::money, 540) << "the mirror is the stored total";
    EXPECT_EQ(shownTotal, 540) << "the HUD's label follows the stored total";
    for (Transform* child : pictures->transform().children()) {
        EXPECT_TRUE(child->gameObject().activeSelf());
        EXPECT_EQ(child->position(), Vector3(3, 2, 0)) << "made where the pictures start, kept there";
    }
}

TEST_F(MoneyCounterAddTest, ASecondCountGoesOnFromTheFirstAndBanksTheCumulativeAmount) {
    struct Case {
        int iterations, first, second;
        std::string shownAfterSecond;
        int banked;  // 0 coins at the start
    } cases[] = {
        {7, 500, 500, "1000", 500 + 1000},
        {3, 10, 0, "10", 10 + 10},  // a count of nothing still banks the total so far
        {0, 90, 9, "99", 90 + 99},  // fewer than one step counts in one
    };
    for (const Case& c : cases) {
        counter->tempMoney = 0;
        counter->numOfiteration = c.iterations;
        Data::SetCoins(0);
        counter->AddCoins(c.first);
        scope.Seconds(1.0f);
        counter->AddCoins(c.second);
        scope.Seconds(1.0f);
        EXPECT_EQ(Shown(), c.shownAfterSecond) << c.iterations;
        EXPECT_EQ(Data::GetCoins(), c.banked) << c.iterations;
    }
}

// The mirror is not the stored balance during a level (it starts at 10000, and pickups pay into
// the store alone): banking adds the reward to the store instead of writing "mirror + reward".
TEST_F(MoneyCounterAddTest, BankingKeepsTheCoinsPickedUpDuringTheLevel) {
    struct Case {
        int mirror, storedAtStart, pickedUp;
    } cases[] = {{10000, 500, 30}, {500, 500, 200}, {0, 0, 10}};
    for (const Case& c : cases) {
        counter->tempMoney = 0;
        GlobalConstant::money = c.mirror;
        Data::SetCoins(c.storedAtStart);
        Data::AddCoins(c.pickedUp);  // road coins, guide points
        counter->AddCoins(500);
        scope.Seconds(1.0f);
        EXPECT_EQ(Data::GetCoins(), c.storedAtStart + c.pickedUp + 500) << c.mirror;
        EXPECT_EQ(GlobalConstant::money, Data::GetCoins()) << c.mirror;
    }
}

// On a canvas the pictures are placed by their rectangles: each starts centred on the mark's.
TEST_F(MoneyCounterAddTest, APictureOnACanvasStartsCentredOnTheMarksRectangle) {
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    pictures->transform().SetParent(&canvas->transform());
    auto* area = pictures->AddComponent<RectTransform>();
    area->anchorMin = {0, 0};
    area->anchorMax = {1, 1};
    area->sizeDelta = {0, 0};
    GameObject* mark = &counter->moneyItemPos->gameObject();
    mark->transform().SetParent(&canvas->transform());
    auto* markRect = mark->AddComponent<RectTransform>();
    markRect->anchorMin = markRect->anchorMax = {0, 1};
    markRect->anchoredPosition = {300, -200};
    markRect->sizeDelta = {10, 10};
    picture->AddComponent<RectTransform>()->sizeDelta = {72, 36};
    counter->numOfiteration = 1;
    counter->AddCoins(10);
    ASSERT_EQ(Pictures(), 1);
    auto* made = pictures->transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
    const Rect r = made->canvasRect(), m = markRect->canvasRect();
    EXPECT_NEAR(r.x + r.width / 2, m.x + m.width / 2, 0.01f);
    EXPECT_NEAR(r.y + r.height / 2, m.y + m.height / 2, 0.01f);
    EXPECT_NEAR(r.width, 72, 0.01f);
}

}  // namespace
