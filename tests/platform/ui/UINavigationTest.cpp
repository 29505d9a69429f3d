// Keyboard and controller navigation of a canvas: moving the focus by direction and in reading
// order, skipping what a pointer could not click, clicking with the submit key, the slider's
// steps, the cancel buttons, the held-key repeat and the mouse taking over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UINavigation.h"

namespace {
// A canvas with a column of three buttons on the left (Top, Middle, Bottom), one button to the right
// of Middle (Side), and a slider under the column.
class Navigation : public ::testing::Test {
protected:
    // Input keeps its state between tests, so it is cleared before anything is built. The closing
    // frame lets the engine process the new canvas, and each test then starts with nothing
    // focused.
    void SetUp() override {
        Input::Reset();
        Screen::SetSize(1280, 720);
        scope.engine().AddSystem(&input);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        top = MakeButton("Top", 100, 500);
        middle = MakeButton("Middle", 100, 400);
        bottom = MakeButton("Bottom", 100, 300);
        side = MakeButton("Side", 400, 400);
        GameObject* s = Make("Volume", canvas, 100, 200, 200, 40);
        slider = s->AddComponent<Slider>();
        slider->value = 0.5f;
        nav = canvas->AddComponent<UINavigation>();
        scope.Frames(1);
    }
    void TearDown() override { Input::Reset(); }

    // Anchors and pivot at zero make x and y the lower-left corner in canvas units, which at 1280
    // x 720 are also mouse pixels: Bottom covers (100, 300) to (300, 360). The Image is what lets
    // a plain object block the pointer, as the Cover panel does to Top.
    GameObject* Make(const char* name, GameObject* parent, float x, float y, float w, float h) {
        auto* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(const char* name, float x, float y) {
        auto* b = Make(name, canvas, x, y, 200, 60)->AddComponent<Button>();
        // Captures the bare name pointer, so the name must outlive the button; the callers pass
        // string literals.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // The frame after the release lets the next Tap of the same key count as a new press rather
    // than a held key.
    void Tap(KeyCode key) {
        Input::SetKey(key, true);
        scope.Frames(1);
        Input::SetKey(key, false);
        scope.Frames(1);
    }
    std::string Focused() const { return nav->focused() ? nav->focused()->gameObject().name : "none"; }

    EngineScope scope;
    InputSystem input;
    GameObject* canvas = nullptr;
    Button *top = nullptr, *middle = nullptr, *bottom = nullptr, *side = nullptr;
    Slider* slider = nullptr;
    UINavigation* nav = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(Navigation, TheFirstKeyFocusesTheFirstControlInReadingOrderThenKeysMoveByDirection) {
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(nav->highlighted());
    // The first press only gives the focus to Top; moving starts with the second. Reading order is
    // Top, Middle, Side, Bottom, Volume, so Tab from Bottom reaches Volume and the next Tab wraps.
    // Each step starts from the focus the last one left, so the order of the table matters.
    struct Step {
        KeyCode key;
        const char* focused;
    } steps[] = {
        {KeyCode::DownArrow, "Top"},    {KeyCode::DownArrow, "Middle"}, {KeyCode::RightArrow, "Side"},
        {KeyCode::RightArrow, "Side"},  // nothing further right: the focus stays
        {KeyCode::LeftArrow, "Middle"}, {KeyCode::DownArrow, "Bottom"}, {KeyCode::DownArrow, "Volume"},
        {KeyCode::UpArrow, "Bottom"},   {KeyCode::Tab, "Volume"},       {KeyCode::Tab, "Top"},  // wraps
    };
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(Focused(), s.focused);
    }
    EXPECT_TRUE(nav->highlighted());
}

TEST_F(Navigation, SubmitClicksTheFocusedButtonAndOnlyAClickableOne) {
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Middle"}));
    // Buttons a pointer could not click are passed over: switched off, not interactable, or under
    // a panel in front of them.
    bottom->SetInteractable(false);
    side->gameObject().SetActive(false);
    // Covers (80, 480) to (380, 580): all of Top, which spans (100, 500) to (300, 560), but
    // nothing of Middle, whose upper edge is 460. Being created last under the canvas puts it in
    // front.
    GameObject* cover = Make("Cover", canvas, 80, 480, 300, 100);  // over Top
    (void)cover;
    scope.Frames(1);
    std::vector<std::string> names;
    for (Behaviour* c : nav->Candidates()) names.push_back(c->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Middle", "Volume"}));
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "Middle") << "nothing reachable above";
}

// A controller reaches the same moves through the input map's named buttons and the stick's axes.
TEST_F(Navigation, AControllersDpadStickAndButtonsWorkTheSameWay) {
    const auto press = [this](const char* button) {
        Input::SetButton(button, true);
        scope.Frames(1);
        Input::SetButton(button, false);
        scope.Frames(1);
    };
    press("UIDown");
    EXPECT_EQ(Focused(), "Top");
    press("UIDown");
    EXPECT_EQ(Focused(), "Middle");
    Input::SetAxis("Horizontal", 0.9f);  // the stick pushed right
    scope.Frames(1);
    // Centring the stick makes the next push a new one. The later push of 0.3 to the left must be
    // ignored, or the focus would go back to Middle.
    Input::SetAxis("Horizontal", 0);
    scope.Frames(1);
    EXPECT_EQ(Focused(), "Side");
    Input::SetAxis("Horizontal", -0.3f);  // not far enough to count
    scope.Frames(1);
    Input::SetAxis("Horizontal", 0);
    scope.Frames(1);
    EXPECT_EQ(Focused(), "Side");
    press("UISubmit");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Side"}));
    nav->cancelButtons = {Ref<ClickTarget>(top)};
    press("UICancel");
    EXPECT_EQ(clicks, (std::vector<std::string>{"Side", "Top"}));
}

TEST_F(Navigation, LeftAndRightStepASliderByATenthOfItsRange) {
    // On a focused slider, left and right change the value instead of moving the focus. From
    // SetUp's 0.5 one step right gives 0.6, and two steps left then give 0.4.
    nav->Focus(slider);
    Tap(KeyCode::RightArrow);
    EXPECT_FLOAT_EQ(slider->value, 0.6f);
    Tap(KeyCode::LeftArrow);
    Tap(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    EXPECT_EQ(Focused(), "Volume");
}

TEST_F(Navigation, CancelClicksTheFirstCancelButtonThatIsThere) {
    // List order decides, not position: Side is passed over only while it is inactive and is
    // chosen again once it is back.
    nav->cancelButtons = {Ref<ClickTarget>(side), Ref<ClickTarget>(bottom)};
    side->gameObject().SetActive(false);
    Tap(KeyCode::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Bottom"}));
    side->gameObject().SetActive(true);
    Tap(KeyCode::Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Bottom", "Side"}));
}

TEST_F(Navigation, AHeldDirectionRepeatsAfterADelay) {
    nav->Focus(top);
    Input::SetKey(KeyCode::DownArrow, true);
    scope.Frames(1);
    EXPECT_EQ(Focused(), "Middle");
    // Stops 0.05 s short of the delay; the next 0.1 s ends about as far past it, enough for one
    // repeat. kRepeatEvery has to be longer than that 0.05 s, or a second repeat would already
    // have left Bottom.
    scope.Seconds(UINavigation::kRepeatDelay - 0.05f);
    EXPECT_EQ(Focused(), "Middle") << "no repeat before the delay";
    scope.Seconds(0.1f);
    EXPECT_EQ(Focused(), "Bottom");
    scope.Seconds(UINavigation::kRepeatEvery);
    EXPECT_EQ(Focused(), "Volume");
    Input::SetKey(KeyCode::DownArrow, false);
    scope.Frames(1);
}

TEST_F(Navigation, ANewPageTakesTheFocusAndTheMouseTakesOverWithAHoverFrame) {
    // The click hides the very button that has the focus. Side, Bottom and Volume remain, and Side
    // comes first in reading order.
    middle->onClick.AddListener([this] {
        top->gameObject().SetActive(false);
        middle->gameObject().SetActive(false);
    });
    nav->Focus(middle);
    Tap(KeyCode::Return);
    EXPECT_EQ(Focused(), "Side") << "the focused button went with its page: the first left in reading order";
    EXPECT_TRUE(nav->highlighted());
    // This point is to the right of the column and below Side, so over no control. The movement
    // alone, without a click, drops the highlight.
    Input::SetMousePosition({600, 100, 0});
    scope.Frames(1);
    EXPECT_FALSE(nav->highlighted());
    EXPECT_EQ(Focused(), "Side") << "kept for the next key";
    EXPECT_EQ(nav->hovered(), nullptr) << "nothing under the mouse";
    Input::SetMousePosition({200, 330, 0});  // over Bottom
    scope.Frames(1);
    EXPECT_EQ(nav->hovered(), bottom);
    // The mouse stays where it was, so hovered() has to change on a frame without any movement.
    bottom->SetInteractable(false);
    scope.Frames(1);
    EXPECT_EQ(nav->hovered(), nullptr) << "a click would not reach it";
}

}  // namespace
