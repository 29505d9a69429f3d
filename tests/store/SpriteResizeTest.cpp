// A background sprite stretched over the orthographic main camera's view.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "store/SpriteResize.h"
#include "support/GameTest.h"

namespace {

// Sets up a main camera and a known screen size before a test adds its background. An
// orthographicSize of 5 is half the view's height, so the view is 10 m high and its width follows
// from the screen's proportions.
class SpriteResizeTest : public GameTest {
protected:
    SpriteResizeTest() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->tag = "MainCamera";
        Camera* camera = eye->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5;
        Screen::SetSize(1280, 720);
    }
    // The screen size is global, so the size of the last case is undone for later tests.
    ~SpriteResizeTest() override { Screen::SetSize(1280, 720); }
    Texture texture{200, 100};  // 2 x 1 m at 100 pixels a metre
};

TEST_F(SpriteResizeTest, TheSpriteCoversTheViewOnEveryScreen) {
    struct Case {
        int width, height;
        float x, y;
    } cases[] = {{1280, 720, 10.0f / 720 * 1280 / 2 + 0.02f, 10},
                 {800, 600, 10.0f / 600 * 800 / 2 + 0.02f, 10}};
    // At 1280 x 720 the view is 17.78 m wide, so x is 17.78 / 2 + 0.02 = 8.91; at 800 x 600 it is
    // 13.33 m and x is 6.69. The sprite is 1 m high, so y is 10 in both.
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        GameObject* bg = GameObject::Create("Background");
        bg->SetActive(false);  // as scene data: the sprite is set before the renderer wakes
        // A starting scale other than 1 shows that the result replaces the old scale instead of
        // multiplying it.
        bg->transform().SetLocalScale({3, 3, 3});
        bg->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(&texture);
        bg->AddComponent<SpriteResize>();
        bg->SetActive(true);
        scope.Frames(1);
        EXPECT_NEAR(bg->transform().localScale().x, c.x, 1e-4) << c.width << "x" << c.height;
        EXPECT_NEAR(bg->transform().localScale().y, c.y, 1e-4);
        EXPECT_FLOAT_EQ(bg->transform().localScale().z, 1);
        Object::Destroy(bg);
    }
}

TEST_F(SpriteResizeTest, WithoutASpriteRendererNothingChanges) {
    GameObject* bg = GameObject::Create("Background");
    bg->transform().SetLocalScale({3, 2, 3});
    bg->AddComponent<SpriteResize>();
    scope.Frames(1);
    EXPECT_EQ(bg->transform().localScale(), Vector3(3, 2, 3));
}

}  // namespace
