/*
 * Checks a minimap made of a camera looking straight down on a target, a UI frame showing that
 * camera's texture, and a marker in the frame for each map icon. Most tests change the hero, an
 * icon or the zoom, run a frame so that the map catches up, and then compare marker positions in
 * canvas units with distances in metres. Others swap between the small and the big map and check
 * which frame, zoom and marker parent are in use. The last one draws for real and reads pixels
 * back, to show that the texture and the markers agree on a frame that is not square.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Screen.h"
#include "platform/packages/MapIcon.h"
#include "platform/packages/MiniMap.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// A HUD canvas with a 200 x 200 minimap frame in its top-right corner and a hero at (10, 0, 20).
// With zoom 50 the frame spans 100 m: 2 canvas units per metre.
class MiniMapTest : public ::testing::Test {
protected:
    MiniMapTest() {
        auto* canvas = GameObject::Create("HUD");
        canvas->AddComponent<Canvas>();
        frame = MakeFrame("MiniMap", canvas);
        // Anchors and pivot all sit in the top-right corner, so the offset on the next line moves
        // the frame 20 units inward from both edges.
        frame->anchorMin = frame->anchorMax = frame->pivot = {1, 1};
        frame->anchoredPosition = {-20, -20};
        frame->sizeDelta = {200, 200};
        hero = GameObject::Create("Hero");
        hero->transform().SetPosition({10, 0, 20});
        map = GameObject::Create("MiniMapController")->AddComponent<MiniMap>();
        map->target = &hero->transform();
        map->miniMapFrame = frame;
        map->zoom = 50;
        map->height = 100;
    }
    RectTransform* MakeFrame(const char* name, GameObject* parent) {
        auto* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        // The map puts its texture into this image's sprite, so a frame needs one.
        go->AddComponent<Image>();
        return rt;
    }
    MapIcon* IconAt(const char* name, Vector3 position) {
        auto* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        auto* icon = go->AddComponent<MapIcon>();
        // Half of this, 5 units, is the margin a clamped marker keeps from the frame's edge.
        icon->size = 10;
        return icon;
    }
    // Uses EXPECT because an ASSERT cannot return from a function with a result; a missing marker
    // is reported and then reads as (0, 0).
    Vector2 MarkerPosition(const MapIcon& icon) {
        GameObject* m = map->MarkerOf(icon);
        EXPECT_NE(m, nullptr);
        return m ? m->GetComponent<RectTransform>()->anchoredPosition : Vector2{};
    }
    // A missing marker counts as not shown. The check covers the parents too, so a marker in a
    // closed frame is not shown either.
    bool MarkerShown(const MapIcon& icon) {
        GameObject* m = map->MarkerOf(icon);
        return m && m->activeInHierarchy();
    }

    EngineScope scope;
    RectTransform* frame;
    GameObject* hero;
    MiniMap* map;
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
}

TEST_F(MiniMapTest, CameraLooksDownOnTheTargetAndFollowsIt) {
    scope.Frames(1);
    ASSERT_TRUE(map->mapCamera);
    Camera& cam = *map->mapCamera;
    EXPECT_TRUE(cam.orthographic);
    EXPECT_FLOAT_EQ(cam.orthographicSize, 50);
    ASSERT_TRUE(cam.targetTexture);
    EXPECT_EQ(cam.targetTexture->width, 512);
    Image* shown = frame->gameObject().GetComponent<Image>();
    ASSERT_TRUE(shown->sprite);
    EXPECT_EQ(shown->sprite->texture.get(), cam.targetTexture.get()) << "the frame shows the map texture";
    EXPECT_NEAR((cam.transform().position() - Vector3(10, 100, 20)).magnitude(), 0, 1e-3f);
    EXPECT_NEAR((cam.transform().forward() - Vector3(0, -1, 0)).magnitude(), 0, 1e-3f);

    hero->transform().SetPosition({-40, 5, 7});
    hero->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    scope.Frames(1);
    // The height is measured from the target: 5 + 100.
    EXPECT_NEAR((cam.transform().position() - Vector3(-40, 105, 7)).magnitude(), 0, 1e-3f);
    EXPECT_NEAR((cam.transform().up() - Vector3(0, 0, 1)).magnitude(), 0, 1e-3f) << "north stays up";

    map->rotateWithTarget = true;
    scope.Frames(1);
    // The hero was turned 90 degrees to the right and so faces +x, which is now the top of the
    // map.
    EXPECT_NEAR((cam.transform().up() - Vector3(1, 0, 0)).magnitude(), 0, 1e-3f)
        << "the hero's heading is up";
}

TEST_F(MiniMapTest, WithoutATargetFollowsThePlayerOnceThereIsOne) {
    // Undoes the fixture's target, so the map has to look for one itself. The hero gets its tag
    // only after a frame has found nothing, which shows that the search goes on.
    map->target.Reset();
    scope.Frames(1);
    EXPECT_FALSE(map->target);
    hero->tag = "Player";
    scope.Frames(1);
    EXPECT_EQ(map->target.get(), &hero->transform());
    EXPECT_NEAR((map->mapCamera->transform().position() - Vector3(10, 100, 20)).magnitude(), 0, 1e-3f);
}

TEST_F(MiniMapTest, IconsSitWhereTheirObjectsStand) {
    MapIcon* east = IconAt("East", {35, 0, 20});    // 25 m east of the hero
    MapIcon* north = IconAt("North", {10, 0, 45});  // 25 m north
    scope.Frames(1);
    // 25 m at 2 units per metre is 50, counted from the middle of the frame, where the hero is.
    ExpectNear(MarkerPosition(*east), {50, 0});
    ExpectNear(MarkerPosition(*north), {0, 50});
    EXPECT_TRUE(MarkerShown(*east));
    // Markers sit in a layer of their own inside the frame, hence the two steps up.
    EXPECT_EQ(map->MarkerOf(*east)->transform().parent()->parent(), &frame->transform());

    // Turned with the hero facing east, east is up.
    hero->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    map->rotateWithTarget = true;
    scope.Frames(1);
    ExpectNear(MarkerPosition(*east), {0, 50});
    // With east at the top, north is to the left.
    ExpectNear(MarkerPosition(*north), {-50, 0});

    // Zooming out halves the distances on the frame.
    map->rotateWithTarget = false;
    // The frame now spans 200 m over its 200 units, so 25 m is 25 units.
    map->SetZoom(100);
    scope.Frames(1);
    ExpectNear(MarkerPosition(*east), {25, 0});
}

TEST_F(MiniMapTest, IconsHideAndShow) {
    MapIcon* icon = IconAt("Point", {20, 0, 20});
    scope.Frames(1);
    ASSERT_TRUE(MarkerShown(*icon));

    icon->Hide();
    scope.Frames(1);
    EXPECT_TRUE(icon->isHidden());
    EXPECT_FALSE(MarkerShown(*icon));
    icon->Show();
    scope.Frames(1);
    EXPECT_TRUE(MarkerShown(*icon));

    // Disabling the component and deactivating its object are separate ways to lose the marker, so
    // each is tried and undone alone.
    icon->SetEnabled(false);
    scope.Frames(1);
    EXPECT_FALSE(MarkerShown(*icon));
    icon->SetEnabled(true);
    icon->gameObject().SetActive(false);
    scope.Frames(1);
    EXPECT_FALSE(MarkerShown(*icon));
    icon->gameObject().SetActive(true);
    scope.Frames(1);
    EXPECT_TRUE(MarkerShown(*icon));

    // A destroyed object takes its marker with it.
    Ref<GameObject> marker = map->MarkerOf(*icon);
    // The marker is held in a Ref, which turns false once its object is gone; a raw pointer could
    // not be tested after that.
    Object::Destroy(icon->gameObject());
    scope.Frames(2);
    EXPECT_FALSE(marker);
}

// Two icons stand on the same spot and differ only in clampToBorder, so that flag alone decides
// between no marker and one at 100 - 5 = 95.
TEST_F(MiniMapTest, IconsBeyondTheEdgeLeaveOrStayOnTheBorder) {
    MapIcon* far = IconAt("Far", {210, 0, 20});  // 200 m east: 400 units, the frame's half is 100
    MapIcon* goal = IconAt("Goal", {210, 0, 20});
    goal->clampToBorder = true;
    scope.Frames(1);
    EXPECT_FALSE(MarkerShown(*far));
    ASSERT_TRUE(MarkerShown(*goal));
    ExpectNear(MarkerPosition(*goal), {95, 0});  // the icon's half size inside the edge
}

TEST_F(MiniMapTest, BigMapSwapsFramesAndZoom) {
    auto* canvas = GameObject::Find("HUD");
    RectTransform* big = MakeFrame("BigMap", canvas);
    // Stretched from corner to corner with no extra size, the frame fills the 1280 x 720 canvas.
    big->anchorMin = {0, 0};
    big->anchorMax = {1, 1};
    big->sizeDelta = {0, 0};
    map->bigMapFrame = big;
    map->bigMapZoom = 300;
    MapIcon* icon = IconAt("Point", {35, 0, 20});
    scope.Frames(1);
    EXPECT_FALSE(big->gameObject().activeSelf()) << "the big map starts closed";

    map->ToggleBigMap();
    scope.Frames(1);
    EXPECT_TRUE(map->isBigMap());
    EXPECT_TRUE(big->gameObject().activeSelf());
    EXPECT_FALSE(frame->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(map->mapCamera->orthographicSize, 300);
    EXPECT_EQ(map->MarkerOf(*icon)->transform().parent()->parent(), &big->transform());
    // 600 m over the 720 units of the frame's height, the same scale across: 25 m is 30 units.
    ExpectNear(MarkerPosition(*icon), {30, 0});
    EXPECT_NEAR(map->mapCamera->aspect(), 1280.0f / 720, 1e-3f)
        << "the map is not stretched to the wide frame";
    EXPECT_TRUE(MarkerShown(*icon));
    map->ZoomIn();
    // One default step of 10 off the big map's 300. ZoomIn acts on whichever map is open.
    EXPECT_FLOAT_EQ(map->bigMapZoom, 290);
    EXPECT_FLOAT_EQ(map->zoom, 50) << "zooming the big map leaves the minimap's zoom";

    map->ToggleBigMap();
    scope.Frames(1);
    EXPECT_FALSE(big->gameObject().activeSelf());
    EXPECT_TRUE(frame->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(map->mapCamera->orthographicSize, 50);
    EXPECT_EQ(map->MarkerOf(*icon)->transform().parent()->parent(), &frame->transform());
}

// The mini frame fills the canvas while the big map is open, so its layout has to be remembered
// and put back. No frame runs between the calls and the checks: SetBigMap changes the layout at
// once.
TEST_F(MiniMapTest, BigMapWithoutItsOwnFrameStretchesTheMiniFrame) {
    scope.Frames(1);
    // Kept as a copy, since the frame's own rectangle is about to change.
    const Rect small = frame->canvasRect();
    map->SetBigMap(true);
    EXPECT_FLOAT_EQ(frame->canvasRect().width, 1280);
    EXPECT_FLOAT_EQ(frame->canvasRect().height, 720);
    map->SetBigMap(false);
    const Rect back = frame->canvasRect();
    EXPECT_FLOAT_EQ(back.x, small.x);
    EXPECT_FLOAT_EQ(back.y, small.y);
    EXPECT_FLOAT_EQ(back.width, 200);
}

TEST_F(MiniMapTest, ZoomStaysWithinItsLimits) {
    map->minZoom = 20;
    map->maxZoom = 80;
    map->zoomStep = 25;
    scope.Frames(1);
    map->ZoomIn();
    map->ZoomIn();
    // The first step gives 50 - 25 = 25; the second would give 0 and stops at the minimum.
    EXPECT_FLOAT_EQ(map->zoom, 20);
    map->SetZoom(500);
    EXPECT_FLOAT_EQ(map->zoom, 80);
    scope.Frames(1);
    EXPECT_FLOAT_EQ(map->mapCamera->orthographicSize, 80);
}

TEST(MiniMapScreen, WideFrameShowsTheMapUnstretchedWithItsIcons) {
    std::string error;
    // Needs a real graphics context; a machine without one skips the test rather than failing it.
    if (!GraphicsContext::MakeHeadlessCurrent(error)) GTEST_SKIP() << error;
    EngineScope scope;
    // A quarter of the 1280 x 720 canvas, so canvas units are divided by 4 to get pixels.
    Screen::SetSize(320, 180);  // canvas scale 0.25
    auto* screenCam = GameObject::Create("Camera")->AddComponent<Camera>();
    screenCam->clearFlags = CameraClearFlags::SolidColor;
    screenCam->backgroundColor = Color::black();
    screenCam->transform().SetPosition({0, -500, 0});  // sees nothing
    auto* canvas = GameObject::Create("HUD");
    canvas->AddComponent<Canvas>();
    auto* frameGo = GameObject::Create("MiniMap");
    frameGo->transform().SetParent(&canvas->transform(), false);
    auto* frame = frameGo->AddComponent<RectTransform>();
    frame->sizeDelta = {640, 360};  // 160 x 90 pixels in the middle of the screen
    frameGo->AddComponent<Image>();
    auto* hero = GameObject::Create("Hero");
    auto* map = GameObject::Create("MiniMapController")->AddComponent<MiniMap>();
    map->target = &hero->transform();
    map->miniMapFrame = frame;
    map->zoom = 10;  // 20 m high, 35.6 m wide
    map->textureSize = 256;
    // A red block 10 m east of the hero, seen by the map camera.
    auto* block = GameObject::Create("Block");
    block->transform().SetPosition({10, 0, 0});
    block->transform().SetLocalScale({2, 1, 2});
    Material unlit;
    // Without lighting the block comes out in its plain red, which the pixel thresholds below
    // count on.
    unlit.unlit = true;
    unlit.color = {1, 0, 0, 1};
    block->AddComponent<MeshRenderer>()->material.Reset(&unlit);
    // A green icon 10 m west.
    auto* west = GameObject::Create("West");
    west->transform().SetPosition({-10, 0, 0});
    auto* icon = west->AddComponent<MapIcon>();
    icon->color = {0, 1, 0, 1};
    icon->size = 24;
    scope.Frames(1);

    std::vector<unsigned char> px;
    int w = 0, h = 0;
    // Reads a pixel with y counted from the opposite end of the stored rows, four bytes per pixel
    // with the last one left out. It captures px, w and h by reference, so it also works on the
    // second capture.
    auto at = [&](int x, int y) {
        const unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    ASSERT_TRUE(Screenshot::CapturePixels(px, w, h, error)) << error;
    // 10 m is 10 / 17.8 of the half width (80 px): 45 px from the centre. Stretched it would be 80.
    EXPECT_GT(at(205, 90)[0], 200) << "the block where an unstretched map puts it";
    // Stretched, the block would centre on 160 + 80 = 240, the frame's right edge; 236 lies just
    // inside that.
    EXPECT_LT(at(236, 90)[0], 30) << "nothing where a stretched map would put it";
    // The mirror of the block's place: 160 - 45 = 115. Marker and texture therefore use the same
    // scale.
    EXPECT_GT(at(115, 90)[1], 200) << "the icon's marker";
    // The frame covers x from 80 to 240 and y from 45 to 135, so this corner shows only the black
    // background.
    EXPECT_LT(at(20, 20)[0] + at(20, 20)[1] + at(20, 20)[2], 30) << "outside the frame: the screen camera";

    icon->Hide();
    scope.Frames(1);
    ASSERT_TRUE(Screenshot::CapturePixels(px, w, h, error)) << error;
    EXPECT_LT(at(115, 90)[1], 100) << "a hidden icon is not drawn";
    // The screen size is global, and the big map tests expect a canvas of 1280 x 720.
    Screen::SetSize(1280, 720);
}

}  // namespace
