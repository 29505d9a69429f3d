// A canvas drawn headless over a camera: an image, a filled bar, a text label and an OnGUI label
// show where the layout puts them.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/device/Screen.h"
#include "platform/input/TouchController.h"
#include "platform/render/Camera.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Draws UI without a window and reads the pixels back to see where it landed. The component here
// draws through OnGUI, while Put places canvas objects for the tests. Each test needs a headless
// graphics context and is skipped when there is none; it then sets a small screen size, builds a
// scene over a black camera and samples a capture. The probes count y from the bottom, whereas
// captured rows start at the top, so the sampling lambdas flip y.
class GuiProbe : public Behaviour {
    GP_OBJECT(GuiProbe, Behaviour)
public:
    void OnGUI() override {
        // GUI::color stays set for later calls, so it goes back to white before the label is
        // drawn. Here y runs down from the top, unlike on the canvas, and with no texture the
        // rectangle is filled with the plain colour.
        GUI::color = {1, 1, 0, 1};
        GUI::DrawTexture({0, 0, 40, 40}, nullptr);  // top-left corner
        GUI::color = Color::white();
        GUI::Label({50, 0, 300, 40}, "OnGUI label");
    }
};
GP_REGISTER(GuiProbe)

namespace {
// The pivot at zero makes pos the offset of the lower-left corner from anchorMin, and size is
// added to the span between the anchors. Zero for both fills exactly the anchored area, as Panel
// and Map do.
RectTransform* Put(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                   Vector2 size) {
    auto* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}
}  // namespace

TEST(UiFrame, CanvasAndOnGuiDrawWhereTheyAreLaidOut) {
    std::string error;
    if (!GraphicsContext::MakeHeadlessCurrent(error)) GTEST_SKIP() << error;
    EngineScope scope;
    Screen::SetSize(640, 360);  // half the reference: everything at half size
    auto* camGo = GameObject::Create("Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // Red panel on the right half of the reference canvas.
    Put(canvas, "Panel", {0.5f, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject().AddComponent<Image>()->color = {
        1, 0, 0, 1};
    // A green bar 400 wide at the bottom-left, filled to a quarter.
    auto* bar = Put(canvas, "Bar", {0, 0}, {0, 0}, {40, 40}, {400, 40})->gameObject().AddComponent<Image>();
    bar->color = {0, 1, 0, 1};
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.25f;
    auto* label =
        Put(canvas, "Label", {0, 0}, {0, 0}, {40, 300}, {560, 120})->gameObject().AddComponent<Text>();
    label->text = "Grayport 123";
    label->fontSize = 64;
    GameObject::Create("Gui")->AddComponent<GuiProbe>();
    scope.Frames(1);

    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Screenshot::CapturePixels(px, w, h, error)) << error;
    auto at = [&](int x, int yFromBottom) {
        // Four bytes per pixel, top row first: with h = 360, y = 350 from the bottom is row 9.
        const unsigned char* p = &px[(static_cast<size_t>(h - 1 - yFromBottom) * w + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_GT(at(500, 180)[0], 200) << "the red panel on the right half";
    EXPECT_LT(at(100, 250)[0], 30) << "black on the left";
    EXPECT_GT(at(30, 30)[1], 200) << "the filled part of the bar (canvas x 40..140 -> pixels 20..70)";
    EXPECT_LT(at(150, 30)[1], 30) << "beyond the fill";
    EXPECT_GT(at(10, 350)[0], 200) << "OnGUI's yellow square in the top-left corner";
    EXPECT_GT(at(10, 350)[1], 200);
    // The label: some white pixels inside its rectangle (canvas 40..600 x 300..420 -> 20..300 x 150..210).
    int white = 0;
    // The area ends at x = 300, short of the red panel that starts at 320. All three channels have
    // to be bright, so neither red nor yellow pixels count.
    for (int y = 150; y < 210; ++y)
        for (int x = 20; x < 300; ++x) white += at(x, y)[0] > 200 && at(x, y)[1] > 200 && at(x, y)[2] > 200;
    EXPECT_GT(white, 200);
    // The result is not checked, so a failed write here does not fail the test.
    Screenshot::Capture((std::filesystem::temp_directory_path() / "gp_ui_test.png").string(), error);
    Screen::SetSize(1280, 720);
}

TEST(UiFrame, ShownTouchZonesAreDrawnHiddenOnesAreNot) {
    std::string error;
    if (!GraphicsContext::MakeHeadlessCurrent(error)) GTEST_SKIP() << error;
    EngineScope scope;
    Screen::SetSize(320, 180);  // a quarter of the reference
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    auto* tc = GameObject::Create("Touch")->AddComponent<TouchController>();
    TouchZone a, b;
    a.rect = {0, 0, 400, 400};  // bottom-left, 100 x 100 pixels here
    a.color = {1, 1, 1, 1};
    b = a;
    // The rectangle is measured from this anchor: it starts 400 units left of the right edge,
    // which at a quarter scale gives pixels 220..320. Zones are addressed by their place in the
    // list, so b is zone 1.
    b.anchor = {1, 0};
    b.rect = {-400, 0, 400, 400};  // bottom-right
    tc->zones = {a, b};
    tc->HideZone(1);
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    ASSERT_TRUE(Screenshot::CapturePixels(px, w, h, error)) << error;
    auto red = [&](int x, int y) { return px[(static_cast<size_t>(h - 1 - y) * w + x) * 4]; };
    EXPECT_GT(red(50, 50), 200) << "zone 0 is shown";
    EXPECT_LT(red(270, 50), 30) << "zone 1 is hidden";
    tc->ShowZone(1);
    // With the two zones swapped, the second capture is taken without running a frame. red() holds
    // px, w and h by reference, so it reads the new picture.
    tc->HideZone(0);
    ASSERT_TRUE(Screenshot::CapturePixels(px, w, h, error)) << error;
    EXPECT_LT(red(50, 50), 30);
    EXPECT_GT(red(270, 50), 200);
    Screen::SetSize(1280, 720);
}

TEST(UiFrame, RenderTextureCameraShowsThroughAnImage) {
    // The minimap arrangement: a top-down orthographic camera draws into a texture that a UI
    // image shows on screen.
    std::string error;
    if (!GraphicsContext::MakeHeadlessCurrent(error)) GTEST_SKIP() << error;
    EngineScope scope;
    Screen::SetSize(320, 180);
    auto* screenCam = GameObject::Create("Camera")->AddComponent<Camera>();
    screenCam->clearFlags = CameraClearFlags::SolidColor;
    screenCam->backgroundColor = Color::black();
    screenCam->transform().SetPosition({0, 0, -100});  // sees nothing
    RenderTexture rt(64, 64);
    auto* mapCamGo = GameObject::Create("MapCamera");
    mapCamGo->transform().SetPosition({50, 30, 50});
    // Turns the camera to look straight down, with the map's up along +z. An orthographic size of
    // 10 is half the view's height, so the square texture shows x and z from 40 to 60.
    mapCamGo->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto* mapCam = mapCamGo->AddComponent<Camera>();
    mapCam->orthographic = true;
    mapCam->orthographicSize = 10;
    mapCam->clearFlags = CameraClearFlags::SolidColor;
    mapCam->backgroundColor = {0, 0, 1, 1};
    mapCam->targetTexture.Reset(&rt);
    auto* marker = GameObject::Create("Marker");
    marker->transform().SetPosition({50, 0, 55});  // north of the map centre: upper half of the map
    marker->transform().SetLocalScale({4, 1, 4});
    auto* mr = marker->AddComponent<MeshRenderer>();
    mr->color = {1, 0, 0, 1};
    mr->material.Reset();
    Material unlit;
    // The scene adds no light, so the marker's red must not depend on one.
    unlit.unlit = true;
    unlit.color = {1, 0, 0, 1};
    mr->material.Reset(&unlit);
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    // The square texture is stretched over the whole 320 x 180 screen, so a fraction of the map is
    // the same fraction of the screen on each axis.
    Put(canvas, "Map", {0, 0}, {1, 1}, {0, 0}, {0, 0})
        ->gameObject()
        .AddComponent<Image>()
        ->sprite.Reset(Sprite::Create(&rt));
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    // No frame ran before, so this one capture has to fill the map texture before the image shows
    // it.
    ASSERT_TRUE(Screenshot::CapturePixels(px, w, h, error)) << error;
    auto at = [&](int x, int y) {
        const unsigned char* p = &px[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Map centre (50, 50) is the screen centre; the marker 5 m north is half of the upper half up
    // (orthographic size 10): viewport y 0.75, pixel row 135.
    EXPECT_GT(at(160, 135)[0], 200) << "the marker, seen through the map texture";
    EXPECT_GT(at(20, 20)[2], 200) << "the map camera's background";
    // Row 50 is 50 / 180 = 0.28 of the way up the map, z about 45.6, well clear of the marker at
    // 55.
    EXPECT_LT(at(160, 90 - 40)[0], 30) << "south of the centre is empty";
    Screen::SetSize(1280, 720);
}
