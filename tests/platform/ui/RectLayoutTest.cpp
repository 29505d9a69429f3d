// Rect layout on a 1280 x 720 reference canvas at three screen sizes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace {
// Checks that UI rectangles land on the right screen pixels for given anchors, pivot, offset and
// canvas scale, and that a vertical layout group stacks its rows. A table row supplies the screen
// size and rectangle fields; the parameterised test builds one panel from it and compares
// screenRect() with the expected pixels. Two separate tests cover a child inside a parent and the
// stacked rows. The screen size is shared between tests, so the ones that vary it put 1280 x 720
// back.
struct LayoutCase {
    const char* what;
    int screenW, screenH;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // screen pixels
};

// Scale factors by hand: 1280x720 -> 1; 1920x1080 -> 1.5; 800x600 -> sqrt(0.625 * 0.8333) = 0.721688.
constexpr float k800 = 0.7216878f;
// y grows upwards from the bottom-left corner. In the first 800x600 row the right edge lies 20
// canvas units in from 800, so the left edge is 800 - (20 + 200) * k800, about 641.2. A negative
// sizeDelta between spread anchors shrinks the rectangle: at 720p, 1280 - 40 leaves 1240, and the
// centred pivot splits the 40 into two margins of 20.
const LayoutCase kCases[] = {
    {"bottom-right corner, 720p",
     1280,
     720,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {1060, 20, 200, 100}},
    {"bottom-right corner, 1080p",
     1920,
     1080,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {1590, 30, 300, 150}},
    {"bottom-right corner, 800x600",
     800,
     600,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {800 - 220 * k800, 20 * k800, 200 * k800, 100 * k800}},
    {"centred, 720p",
     1280,
     720,
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {300, 80},
     {490, 320, 300, 80}},
    {"centred, 1080p",
     1920,
     1080,
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {300, 80},
     {735, 480, 450, 120}},
    {"centred, 800x600",
     800,
     600,
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {300, 80},
     {400 - 150 * k800, 300 - 40 * k800, 300 * k800, 80 * k800}},
    {"stretched with 20 margins, 720p",
     1280,
     720,
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {20, 20, 1240, 680}},
    {"stretched with 20 margins, 1080p",
     1920,
     1080,
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {30, 30, 1860, 1020}},
    {"stretched with 20 margins, 800x600",
     800,
     600,
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -40},
     {20 * k800, 20 * k800, 800 - 40 * k800, 600 - 40 * k800}},
    {"top bar, pivot top, 800x600",
     800,
     600,
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, -10},
     {0, 60},
     {0, 600 - 70 * k800, 800, 60 * k800}},
};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    void TearDown() override { Screen::SetSize(1280, 720); }
    EngineScope scope;
};
}  // namespace

// No frame runs between setting the fields and reading the rectangle, so screenRect() has to
// answer from the current values. The tolerance of 0.01 pixel leaves room for the rounded k800 and
// float arithmetic.
TEST_P(RectLayout, ScreenRectFollowsAnchorsPivotAndScale) {
    const LayoutCase& c = GetParam();
    Screen::SetSize(c.screenW, c.screenH);
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    canvasGo->AddComponent<RectTransform>();
    auto* panel = GameObject::Create("Panel");
    panel->transform().SetParent(&canvasGo->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    const Rect r = rt->screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01f);
    EXPECT_NEAR(r.y, c.expected.y, 0.01f);
    EXPECT_NEAR(r.width, c.expected.width, 0.01f);
    EXPECT_NEAR(r.height, c.expected.height, 0.01f);
}

// Rows are numbered from 0 in the test names, so number 5 is the centred 800x600 row.
INSTANTIATE_TEST_SUITE_P(Table, RectLayout, ::testing::ValuesIn(kCases));

// The parent covers canvas units (100, 100) to (500, 300). The child's anchors are fractions of
// that: x from 100 + 0.5 * 400 = 300 to 500, y from 100 to 300. The 1.5 scale turns this into a
// corner at (450, 150) and a size of 300 x 300 pixels.
TEST(RectLayoutNesting, ChildIsLaidOutInItsParentsRectangle) {
    EngineScope scope;
    Screen::SetSize(1920, 1080);
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* parent = GameObject::Create("Parent");
    parent->transform().SetParent(&canvasGo->transform());
    auto* prt = parent->AddComponent<RectTransform>();
    prt->anchorMin = prt->anchorMax = {0, 0};
    prt->pivot = {0, 0};
    prt->anchoredPosition = {100, 100};
    prt->sizeDelta = {400, 200};
    auto* child = GameObject::Create("Child");
    child->transform().SetParent(&parent->transform());
    auto* crt = child->AddComponent<RectTransform>();
    crt->anchorMin = {0.5f, 0};
    crt->anchorMax = {1, 1};  // right half of the parent
    // With a zero sizeDelta the child is exactly the span between its anchors, so the pivot it
    // leaves at its default has no effect.
    crt->sizeDelta = {0, 0};
    const Rect r = crt->screenRect();
    EXPECT_NEAR(r.x, (100 + 200) * 1.5f, 0.01f);
    EXPECT_NEAR(r.y, 100 * 1.5f, 0.01f);
    EXPECT_NEAR(r.width, 200 * 1.5f, 0.01f);
    EXPECT_NEAR(r.height, 200 * 1.5f, 0.01f);
    Screen::SetSize(1280, 720);
}

// A list's content: the active rows stacked from the top in sibling order with the spacing between
// them, across the width less the padding; the content grows to the stack.
TEST(VerticalLayout, StacksTheActiveChildrenFromTheTopAndFitsTheContentToThem) {
    EngineScope scope;
    Screen::SetSize(1280, 720);
    auto* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* content = GameObject::Create("Content");
    content->transform().SetParent(&canvasGo->transform());
    auto* box = content->AddComponent<RectTransform>();
    box->anchorMin = {0, 1};
    box->anchorMax = {1, 1};
    box->pivot = {0.5f, 1};
    box->sizeDelta = {-680, 10};  // 600 wide, along the canvas's top edge
    auto* layout = content->AddComponent<VerticalLayoutGroup>();
    layout->paddingLeft = 10;
    layout->paddingRight = 30;
    layout->paddingTop = 5;
    layout->paddingBottom = 7;
    layout->spacing = 4;
    // Lets the layout replace the starting height of 10 with the stack's 130; the pivot at the top
    // makes the content grow downwards.
    layout->fitHeight = true;
    // The tops follow from padding and spacing: 5, then 5 + 50 + 4 = 59, then 59 + 40 + 4 = 103.
    // The inactive row takes neither height nor spacing, and its top of 0 is not compared.
    struct Row {
        float height;
        bool active;
        float top;  // canvas units below the content's top, when laid out
    } rows[] = {{50, true, 5}, {30, false, 0}, {40, true, 59}, {20, true, 103}};
    std::vector<RectTransform*> rects;
    for (const Row& r : rows) {
        auto* go = GameObject::Create("Row");
        go->transform().SetParent(&content->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->sizeDelta = {123, r.height};  // the width is the layout's
        go->SetActive(r.active);
        rects.push_back(rt);
    }
    scope.Frames(1);
    EXPECT_FLOAT_EQ(box->sizeDelta.y, 5 + 50 + 4 + 40 + 4 + 20 + 7);
    const Rect outer = box->canvasRect();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!rows[i].active) continue;
        const Rect r = rects[i]->canvasRect();
        // y grows upwards, so a row's distance from the content's top is the difference of the two
        // upper edges, not of the y values.
        EXPECT_FLOAT_EQ(outer.y + outer.height - (r.y + r.height), rows[i].top) << i;
        EXPECT_FLOAT_EQ(r.height, rows[i].height) << i;
        EXPECT_FLOAT_EQ(r.x, outer.x + 10) << i;
        EXPECT_FLOAT_EQ(r.width, 600 - 40) << i;
    }
}
