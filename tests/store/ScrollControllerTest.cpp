// A list snapped to fixed vertical positions, once per press of the primary pointer.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "store/ScrollController.h"
#include "support/GameTest.h"

namespace {

// The list object carries both the RectTransform and the controller that moves it. Tests set the
// vertical position, run frames and read it back. While isValueChange is false the next frame may
// snap the list; a snap sets it, and a press clears it again.
class ScrollControllerTest : public GameTest {
protected:
    ScrollControllerTest() {
        GameObject* list = GameObject::Create("List");
        content = list->AddComponent<RectTransform>();
        // A horizontal position other than 0 lets the tests see that a snap leaves it alone.
        content->anchoredPosition = {7, 0};
        snap = list->AddComponent<ScrollController>();
        snap->scrollContant = content;
        snap->itemScroll_Posy = {0, 100, 200};
    }
    float y() const { return content->anchoredPosition.y; }
    // Holds the button for one frame and then releases it, so that a later call is a new press.
    void Press() {
        Input::SetKey(KeyCode::Mouse0, true);
        scope.Frames(1);
        Input::SetKey(KeyCode::Mouse0, false);
    }
    RectTransform* content;
    ScrollController* snap;
};

TEST_F(ScrollControllerTest, SnapsToTheHighestPositionReached) {
    // Snapping goes down, not to the nearest position: 99.5 gives 0, although 100 is closer.
    struct Case {
        float from, to;
    } cases[] = {{250, 200}, {200, 200}, {150, 100}, {99.5f, 0}, {0, 0}};
    for (const Case& c : cases) {
        content->anchoredPosition.y = c.from;
        // Frees the list in place of a press, as the row before left the flag set.
        snap->isValueChange = false;
        scope.Frames(1);
        EXPECT_FLOAT_EQ(y(), c.to) << "from " << c.from;
        EXPECT_FLOAT_EQ(content->anchoredPosition.x, 7) << "the horizontal position stays";
        EXPECT_TRUE(snap->isValueChange);
    }
}

TEST_F(ScrollControllerTest, ADragAboveTheLastPositionSnapsBackOnTheFrameAfterTheNextPress) {
    scope.Frames(1);                    // the first snap, to 0
    content->anchoredPosition.y = 340;  // dragged up past every item
    scope.Frames(3);
    EXPECT_FLOAT_EQ(y(), 340) << "one snap per press";
    LogCapture log;
    Press();
    EXPECT_FLOAT_EQ(y(), 340) << "the press frame only frees the list";
    EXPECT_EQ(log.Count("MouseDonw"), 1);
    EXPECT_FALSE(snap->isValueChange);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(y(), 200);
}

TEST_F(ScrollControllerTest, AListBelowEveryPositionWaitsUntilItReachesOne) {
    // Below the lowest position, 0, there is nothing to snap to, so the list stays free and needs
    // no press later.
    content->anchoredPosition.y = -30;
    scope.Frames(2);
    EXPECT_FLOAT_EQ(y(), -30);
    EXPECT_FALSE(snap->isValueChange);
    content->anchoredPosition.y = 120;
    scope.Frames(1);
    EXPECT_FLOAT_EQ(y(), 100);
}

}  // namespace
