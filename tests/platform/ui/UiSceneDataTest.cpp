// UI written as scene data: the field names other content uses load, and a click on the loaded
// button calls the bound method with its argument.
#include <gtest/gtest.h>

#include "ClickProbe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Loads a small UI scene from JSON and checks it in two ways: first the loaded fields, then a
// click sent through the input system. BuildObjects makes the objects and ActivateNew follows
// before anything is looked up. The button's onClick entry names the probe by id and component,
// and a mouse press and release over the button must reach the probe's method through that
// binding. Input state is shared, so the test resets it at both ends.
TEST(UiSceneData, LoadsWidgetsAndBindingsFromJson) {
    EngineScope scope;
    InputSystem input;
    scope.engine().AddSystem(&input);
    Input::Reset();
    Screen::SetSize(1280, 720);
    PrefabData data;
    data.path = "test/ui.json";
    data.json = nlohmann::json::parse(R"({"objects": [
      {"id": "probe", "name": "Probe", "components": [{"type": "ClickProbe"}]},
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
      {"id": "health", "name": "Health", "parent": "canvas", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [20, -20], "sizeDelta": [300, 30]},
        {"type": "Image", "color": "#ff3030", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.4,
         "raycastTarget": false}]},
      {"id": "play", "name": "btnPlay", "parent": "canvas", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 80]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "probe", "component": "ClickProbe"},
                                        "method": "WithInt", "argument": "3"}]},
        {"type": "Text", "text": "PLAY", "fontSize": 32, "alignment": "MiddleCenter"}]},
      {"id": "touch", "name": "Touch", "components": [{"type": "TouchController",
        "zones": [{"name": "Fire", "button": "Fire1", "anchor": [1, 0], "rect": [-220, 40, 160, 160],
                   "label": "FIRE", "hideGraphics": true, "reportPresses": false}],
        "sticks": [{"name": "Move", "horizontalAxis": "Joystick Move X", "verticalAxis": "Joystick Move Y"}]}]}
    ]})");
    // Has to exist before BuildObjects to catch what loading logs; later it also shows that the
    // click logged no binding message.
    LogCapture log;
    auto objects = BuildObjects(data, scope.engine().activeScene(), nullptr);
    scope.engine().ActivateNew(objects);
    EXPECT_EQ(log.ErrorCount(), 0) << (log.lines().empty() ? "" : log.lines().front().text);

    auto* health = GameObject::Find("Health")->GetComponent<Image>();
    EXPECT_EQ(health->type, ImageType::Filled);
    EXPECT_FLOAT_EQ(health->fillAmount, 0.4f);
    // The top-left anchor and pivot with the offset (20, -20) put the upper edge at 720 - 20 =
    // 700; the scale is 1 at this screen size.
    const Rect hr = health->rectTransform()->screenRect();
    EXPECT_NEAR(hr.x, 20, 1e-3f);
    EXPECT_NEAR(hr.yMax(), 700, 1e-3f);
    EXPECT_EQ(GameObject::Find("btnPlay")->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    auto* tc = GameObject::Find("Touch")->GetComponent<TouchController>();
    ASSERT_EQ(tc->zones.size(), 1u);
    EXPECT_FALSE(tc->zones[0].reportPresses);
    EXPECT_EQ(tc->sticks[0].horizontalAxis, "Joystick Move X");

    // The button sits in the middle of the screen: a click there reaches the probe.
    scope.Frames(1);
    // The data gives the button no anchors or offset, so the defaults centre its 200 x 80
    // rectangle, which covers (540, 320) to (740, 400).
    Input::SetMousePosition({640, 360, 0});
    // Press and release each get their own frame, so the input system sees both halves of the
    // click.
    Input::SetKey(KeyCode::Mouse0, true);
    scope.Frames(1);
    Input::SetKey(KeyCode::Mouse0, false);
    scope.Frames(1);
    EXPECT_EQ(log.Count("UI binding"), 0);
    auto* probe = GameObject::Find("Probe")->GetComponent<ClickProbe>();
    ASSERT_NE(probe, nullptr);
    // A single entry means the click fired once; the argument text "3" from the data arrived with
    // it.
    EXPECT_EQ(probe->calls, std::vector<std::string>{"WithInt 3"});
    Input::Reset();
}
