// Pointer events on canvases: front-to-back hits, blocking, interactable state, bindings, sliders,
// fades. Events are fed through the input state, as the window does.
#include <gtest/gtest.h>

#include "ClickProbe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"
#include "support/ExpectErrors.h"

GP_REGISTER(ClickProbe)

namespace {
// Tests set the mouse through the static Input state and step frames for the canvas to react.
// Buttons report to clicks by name, while bindings report to probe.
class Pointer : public ::testing::Test {
protected:
    void SetUp() override {
        // Input is static, so a key still held or a pointer position from another test would carry
        // over. It is cleared at both ends.
        Input::Reset();
        Screen::SetSize(1280, 720);
        scope.engine().AddSystem(&input);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        probe = GameObject::Create("Probe")->AddComponent<ClickProbe>();
    }
    void TearDown() override { Input::Reset(); }

    // A button with an image covering [x, x + w) x [y, y + h) on the 1280 x 720 canvas.
    Button* MakeButton(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name);
        go->transform().SetParent(&(parent ? parent : canvas)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot all at the bottom left, anchoredPosition is the lower left corner
        // measured from the parent's, which for the canvas means plain screen pixels.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // Captures the name as a pointer, so it has to outlive the button; the string literals
        // passed by the tests do.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Press and release the left mouse button at a point, a frame each.
    void ClickAt(float x, float y, float releaseX = -1, float releaseY = -1) {
        Input::SetMousePosition({x, y, 0});
        Input::SetKey(KeyCode::Mouse0, true);
        // The press needs a frame of its own: with both changes made before one frame, the button
        // would already be up when the frame looks.
        scope.Frames(1);
        // A negative releaseX means the pointer stays where it was pressed.
        if (releaseX >= 0) Input::SetMousePosition({releaseX, releaseY, 0});
        Input::SetKey(KeyCode::Mouse0, false);
        scope.Frames(1);
    }

    EngineScope scope;
    InputSystem input;
    GameObject* canvas = nullptr;
    ClickProbe* probe = nullptr;
    std::vector<std::string> clicks;
};
}  // namespace

TEST_F(Pointer, FrontMostButtonTakesTheClick) {
    MakeButton("Under", 100, 100, 200, 100);
    MakeButton("Over", 150, 120, 200, 100);  // later in the hierarchy: drawn and hit on top
    // Under covers 100..300 by 100..200 and Over 150..350 by 120..220, so (200, 150) is in both.
    ClickAt(200, 150);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over"}));
    ClickAt(120, 110);  // only the lower one is there
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under"}));
    ClickAt(600, 600);  // nothing
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Pointer, NonInteractableButtonOnTopSwallowsTheClick) {
    MakeButton("Under", 100, 100, 200, 100);
    Button* over = MakeButton("Over", 150, 120, 200, 100);
    over->SetInteractable(false);
    ClickAt(200, 150);
    EXPECT_TRUE(clicks.empty()) << "the disabled button catches the press; the one below does not fire";
}

TEST_F(Pointer, CanvasGroupsLetThroughOrLock) {
    MakeButton("Under", 100, 100, 200, 100);
    auto* groupGo = GameObject::Create("Group");
    groupGo->transform().SetParent(&canvas->transform());
    auto* group = groupGo->AddComponent<CanvasGroup>();
    MakeButton("Over", 150, 120, 200, 100, groupGo);
    // Set on the group, yet it applies to the button below it in the hierarchy: the press goes
    // through to Under.
    group->blocksRaycasts = false;
    ClickAt(200, 150);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
    group->blocksRaycasts = true;
    // Over catches the press again but is locked by its group, so the count stays at the one click
    // from before.
    group->interactable = false;
    ClickAt(200, 150);
    EXPECT_EQ(clicks.size(), 1u) << "a locked group catches the press but clicks nothing";
}

TEST_F(Pointer, ReleaseOffTheButtonIsNoClick) {
    MakeButton("Only", 100, 100, 200, 100);
    // Pressed inside the button and released at (700, 500), well outside it.
    ClickAt(150, 150, 700, 500);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Pointer, BindingsFromDataCallMethodsWithTheirArgument) {
    ExpectErrors expected{"has no method 'NoSuchMethod'"};
    Button* b = MakeButton("Bound", 0, 0, 100, 100);
    ClickBinding plain, withInt, missing;
    plain.target.Reset(probe);
    plain.method = "Plain";
    withInt.target.Reset(probe);
    withInt.method = "WithInt";
    // Arguments are stored as text and converted to the type the method takes.
    withInt.argument = "7";
    missing.target.Reset(probe);
    missing.method = "NoSuchMethod";
    // Run in list order. The missing method comes last and reports an error without adding a call.
    b->onClick.persistent = {plain, withInt, missing};
    LogCapture log;
    ClickAt(50, 50);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Plain", "WithInt 7"}));
    // Counted before the direct Click below, which runs the missing binding a second time.
    EXPECT_EQ(log.Count("has no method 'NoSuchMethod'"), 1);
    b->Click();  // the scenario runner's path
    // Click needs no pointer and runs the same bindings, so two more calls are added to the first
    // two.
    EXPECT_EQ(probe->calls.size(), 4u);
}

TEST_F(Pointer, ToggleFlipsAndPassesItsState) {
    auto* go = GameObject::Create("Toggle");
    go->transform().SetParent(&canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {50, 50};
    go->AddComponent<Image>();
    auto* t = go->AddComponent<Toggle>();
    ClickBinding b;
    b.target.Reset(probe);
    // No argument is set on the binding: the toggle passes its own new state.
    b.method = "WithBool";
    t->onValueChanged = {b};
    ClickAt(25, 25);
    // A toggle starts on, so the first click turns it off. The anchored position is left at its
    // default, which puts the toggle at 0..50 on both axes with the click in its middle.
    EXPECT_FALSE(t->isOn);
    ClickAt(25, 25);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"WithBool false", "WithBool true"}));
}

TEST_F(Pointer, SliderFollowsThePointerWithinItsRange) {
    auto* go = GameObject::Create("Slider");
    go->transform().SetParent(&canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {400, 20};
    go->AddComponent<Image>();
    auto* s = go->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    // Starts outside the slider's range, so a listener that never ran cannot pass for a real
    // value.
    float seen = -1;
    s->AddListener([&](float v) { seen = v; });
    Input::SetMousePosition({200, 110, 0});
    Input::SetKey(KeyCode::Mouse0, true);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(s->value, 3) << "a quarter of the way is 2.5, rounded to even";
    // The button is still held, so this is a drag and not a new press. The slider ends at x = 500,
    // so 900 has to clamp to the maximum.
    Input::SetMousePosition({900, 110, 0});  // dragged past the end
    scope.Frames(1);
    EXPECT_FLOAT_EQ(s->value, 10);
    EXPECT_FLOAT_EQ(seen, 10);
    // Ends the drag, so that the ClickAt below is a fresh press. If the slider still reacted, x =
    // 150 would pull the value down to about 1.
    Input::SetKey(KeyCode::Mouse0, false);
    scope.Frames(1);
    s->interactable_ = false;
    ClickAt(150, 110);
    EXPECT_FLOAT_EQ(s->value, 10) << "not interactable";
}

TEST_F(Pointer, CrossFadeAlphaInScaledAndUnscaledTime) {
    auto* a = GameObject::Create("A")->AddComponent<Image>();
    auto* b = GameObject::Create("B")->AddComponent<Image>();
    scope.Frames(1);
    a->CrossFadeAlpha(0, 1, false);
    // The last argument makes the fade ignore the time scale, which is the only difference between
    // the two images.
    b->CrossFadeAlpha(0, 1, true);
    Time::timeScale = 0;
    scope.Frames(30);  // half a second of real time, none of game time
    EXPECT_FLOAT_EQ(a->fadeAlpha(), 1);
    // The tolerance covers about one frame, since a frame is 1/60 = 0.017 of the fade.
    EXPECT_NEAR(b->fadeAlpha(), 0.5f, 0.02f);
    Time::timeScale = 1;
    // One full second: enough for the first image to run its whole fade from the start, and more
    // than the half second the other one still needs.
    scope.Frames(60);
    EXPECT_NEAR(a->fadeAlpha(), 0, 1e-5f);
    EXPECT_NEAR(b->fadeAlpha(), 0, 1e-5f);
}

TEST_F(Pointer, ScrollViewDragsItsContentWithinBoundsAndMasksHits) {
    // A 200 x 200 viewport at (100, 100) with a mask, holding 200 x 600 content whose top starts
    // at the viewport's top.
    auto* view = GameObject::Create("View");
    view->transform().SetParent(&canvas->transform());
    auto* vrt = view->AddComponent<RectTransform>();
    vrt->anchorMin = vrt->anchorMax = vrt->pivot = {0, 0};
    vrt->anchoredPosition = {100, 100};
    vrt->sizeDelta = {200, 200};
    view->AddComponent<Image>();
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("Content");
    content->transform().SetParent(&view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    // Hangs the content from the viewport's top left corner: its top is at canvas y = 300 and its
    // bottom at 300 - 600 = -300.
    crt->anchorMin = crt->anchorMax = crt->pivot = {0, 1};
    crt->sizeDelta = {200, 600};
    scroll->content.Reset(crt);
    scroll->horizontal = false;
    // A button in the content, 200..250 below its top: just under the viewport until scrolled.
    Button* deep = MakeButton("Deep", 0, -250, 200, 50, content);
    // MakeButton anchors to the bottom left; moved to the top, the offset of -250 counts from the
    // content's top. The button then spans 50 to 100, right below the viewport's lower edge at
    // 100.
    deep->GetComponent<RectTransform>()->anchorMin = deep->GetComponent<RectTransform>()->anchorMax = {0, 1};
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4f) << "at the top";

    ClickAt(150, 75);  // on the button, but outside the mask
    EXPECT_TRUE(clicks.empty());

    // Drag up by 100 pixels: the content moves up, the button comes into view.
    Input::SetMousePosition({150, 120, 0});
    Input::SetKey(KeyCode::Mouse0, true);
    // This frame registers the press at y = 120, so the next one sees a move of 100 pixels.
    scope.Frames(1);
    Input::SetMousePosition({150, 220, 0});
    scope.Frames(1);
    Input::SetKey(KeyCode::Mouse0, false);
    scope.Frames(1);
    // The content's top went from 300 to 400, one pixel for each pixel dragged.
    EXPECT_NEAR(crt->canvasRect().yMax(), 400, 1e-3f);
    // The content can travel 600 - 200 = 400, and 100 of that is used: 1 - 100 / 400 = 0.75.
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.75f, 1e-4f);
    ClickAt(150, 175);  // the button is now at 150..200
    EXPECT_EQ(clicks, (std::vector<std::string>{"Deep"}));

    // Calls the handler directly with a movement in pixels, without going through the input state.
    scroll->OnDrag({0, 5000});  // far past the end: clamped to the bottom of the content
    // At the end of the travel the content's lower edge meets the viewport's, at y = 100.
    EXPECT_NEAR(crt->canvasRect().y, 100, 1e-3f);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4f);
}
