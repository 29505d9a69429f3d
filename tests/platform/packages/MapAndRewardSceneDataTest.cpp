// The minimap and the daily reward written as scene data: their field names load, and the HUD's
// buttons reach them through bindings by method name.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/device/SettingsStore.h"
#include "platform/packages/DailyReward.h"
#include "platform/packages/DailyRewardView.h"
#include "platform/packages/MapIcon.h"
#include "platform/packages/MiniMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

// Builds the HUD from JSON alone and then works it only through button clicks, so a misspelt
// field, reference or method name on either side shows up here.
TEST(MapAndRewardSceneData, LoadFromJsonAndAnswerTheirButtons) {
    // The store and the global state are set up before any object exists, as the reward reads its
    // last claim and its place in the chain from the store.
    SettingsStore::OpenGlobalInMemory();
    GlobalConstant::ResetForTests();
    EngineScope scope;
    PrefabData data;
    data.path = "test/hud.json";
    // References name an object's id, not its name, and may add the component wanted. The reward's
    // view refers to btnClaim and prize, which come later in the list, so references must be
    // resolved after all the objects are made.
    data.json = nlohmann::json::parse(R"({"objects": [
      {"id": "hero", "name": "Hero", "tag": "Player", "transform": {"position": [5, 0, 5]}},
      {"id": "point", "name": "GuidePoint", "transform": {"position": [5, 0, 15]}, "components": [
        {"type": "MapIcon", "color": "#ffcc00", "size": 20, "clampToBorder": true}]},
      {"id": "canvas", "name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
      {"id": "mini", "name": "miniMap", "parent": "canvas", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [240, 240]},
        {"type": "Image"}]},
      {"id": "big", "name": "bigMap", "parent": "canvas", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image"}]},
      {"id": "map", "name": "MiniMapController", "components": [
        {"type": "MiniMap", "target": {"ref": "hero"}, "miniMapFrame": {"ref": "mini", "component": "RectTransform"},
         "bigMapFrame": {"ref": "big", "component": "RectTransform"}, "height": 80, "rotateWithTarget": true,
         "zoom": 40, "bigMapZoom": 250, "minZoom": 20, "maxZoom": 400, "zoomStep": 5, "textureSize": 256}]},
      {"id": "btnBig", "name": "btnBigMap", "parent": "canvas", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "map", "component": "MiniMap"}, "method": "ToggleBigMap"}]}]},
      {"id": "btnZoom", "name": "btnZoomIn", "parent": "canvas", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "map", "component": "MiniMap"}, "method": "ZoomIn"}]}]},
      {"id": "btnHide", "name": "btnHidePoint", "parent": "canvas", "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": {"ref": "point", "component": "MapIcon"}, "method": "Hide"}]}]},
      {"id": "reward", "name": "DailyReward", "components": [
        {"type": "DailyReward", "rewards": [250, 500]},
        {"type": "DailyRewardView", "claimButton": {"ref": "btnClaim", "component": "Button"},
         "prizeText": {"ref": "prize", "component": "Text"}}]},
      {"id": "btnClaim", "name": "btnClaim", "parent": "canvas", "components": [
        {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
      {"id": "prize", "name": "PrizeText", "parent": "canvas", "components": [{"type": "RectTransform"}, {"type": "Text"}]}
    ]})");
    LogCapture log;
    // Building and activating are separate steps; the frame after them lets the map make its
    // camera and the icon's marker, which the checks below use.
    auto objects = BuildObjects(data, scope.engine().activeScene(), nullptr);
    scope.engine().ActivateNew(objects);
    scope.Frames(1);
    // Checked before any component is followed, with the first logged line as the message, so a
    // loading error is seen as such and not as a null pointer later.
    EXPECT_EQ(log.ErrorCount(), 0) << (log.lines().empty() ? "" : log.lines().front().text);

    auto* map = GameObject::Find("MiniMapController")->GetComponent<MiniMap>();
    ASSERT_TRUE(map->mapCamera);
    EXPECT_FLOAT_EQ(map->mapCamera->orthographicSize, 40);
    // Differs from the 512 a map has when nothing is set, so the value must have come from the
    // data.
    EXPECT_EQ(map->mapCamera->targetTexture->width, 256);
    // The hero stands at y = 0, so the camera's height is the 80 from the data alone.
    EXPECT_NEAR(map->mapCamera->transform().position().y, 80, 1e-3f);
    auto* icon = GameObject::Find("GuidePoint")->GetComponent<MapIcon>();
    EXPECT_TRUE(icon->clampToBorder);
    ASSERT_NE(map->MarkerOf(*icon), nullptr);
    // The point is 10 m from the hero and the map reaches 40 m, so its marker is inside the frame.
    EXPECT_TRUE(map->MarkerOf(*icon)->activeInHierarchy());

    GameObject::Find("btnZoomIn")->GetComponent<Button>()->Click();
    // One zoomStep in: 40 - 5. Clicked before the big map opens, because ZoomIn then changes
    // bigMapZoom instead.
    EXPECT_FLOAT_EQ(map->zoom, 35);
    GameObject::Find("btnBigMap")->GetComponent<Button>()->Click();
    EXPECT_TRUE(map->isBigMap());
    EXPECT_TRUE(GameObject::Find("bigMap")->activeSelf());
    GameObject::Find("btnHidePoint")->GetComponent<Button>()->Click();
    scope.Frames(1);
    // The marker is hidden, not destroyed, so MarkerOf still returns it after Hide.
    EXPECT_FALSE(map->MarkerOf(*icon)->activeInHierarchy());

    auto* reward = GameObject::Find("DailyReward")->GetComponent<DailyReward>();
    EXPECT_EQ(reward->rewards, (std::vector<int>{250, 500}));
    const int coins = Data::GetCoins();
    // This button has no onClick in the data; the click reaches the reward through the view's
    // claimButton.
    GameObject::Find("btnClaim")->GetComponent<Button>()->Click();
    EXPECT_EQ(Data::GetCoins(), coins + 250);
    // The text already shows the next prize although no frame has run since the click, so the view
    // refreshes within it.
    EXPECT_EQ(GameObject::Find("PrizeText")->GetComponent<Text>()->text, "500");
    // The claim also paid into GlobalConstant::money, which would carry over into later tests.
    GlobalConstant::ResetForTests();
}
