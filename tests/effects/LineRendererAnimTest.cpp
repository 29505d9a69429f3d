// A line flipping through its textures: the cycle, one texture for ever, a disabled line holding its
// frame and timer, and a line without a material of its own.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/LineRendererAnim.h"
#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "support/GameTest.h"

namespace {

class LineRendererAnimTest : public GameTest {
protected:
    // Builds the line, its material and the animator before any frame runs, so the fields are set
    // by the time the animation first updates. The test's frames vector owns the textures and the
    // animator is handed raw pointers; these stay good while the vector grows, because only the
    // unique_ptrs move.
    LineRendererAnim& Make(int textures, float secondsPerFrame) {
        for (int i = 0; i < textures; ++i) frames.push_back(std::make_unique<Texture>(1, 1));
        GameObject* go = GameObject::Create("NeonLine");
        line = go->AddComponent<LineRenderer>();
        line->material = &material;
        auto* anim = go->AddComponent<LineRendererAnim>();
        for (auto& t : frames) anim->AnimationTextures.push_back(t.get());
        anim->AnimationPlaybackSpeed = secondsPerFrame;
        return *anim;
    }
    // Identifies the texture by address. It gives -1 while the material holds none of the test's
    // textures, which is how the tests tell "nothing flipped yet" from "showing texture 0".
    int Shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (material.mainTexture.get() == frames[i].get()) return static_cast<int>(i);
        return -1;
    }

    std::vector<std::unique_ptr<Texture>> frames;
    Material material;
    LineRenderer* line = nullptr;
};

TEST_F(LineRendererAnimTest, FlipsToTheNextTextureOnceTheTimerReachesTheFrameTimeAndWrapsRound) {
    // 0.04 s a frame at 60 frames a second: three frames count the timer past 0.04, the fourth flips.
    LineRendererAnim& anim = Make(3, 0.04f);
    // This frame is not recorded, so shown[0] is frame 2 and the first flip, in frame 4, lands in
    // shown[2].
    scope.Frames(1);
    EXPECT_EQ(anim.numberOfAnimationFrames, 3);
    std::vector<int> shown;
    for (int i = 0; i < 12; ++i) {
        scope.Frames(1);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<int>{-1, -1, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0}));
    EXPECT_EQ(anim.currentFrame, 0);
}

TEST_F(LineRendererAnimTest, OneTextureShowsForEver) {
    LineRendererAnim& anim = Make(1, 0.05f);
    scope.Seconds(2);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(anim.currentFrame, 0);
}

TEST_F(LineRendererAnimTest, ADisabledLineStopsTheTimer) {
    LineRendererAnim& anim = Make(3, 0.5f);
    // Ten frames are about 0.17 s, enough to move the timer but short of the 0.5 s flip.
    scope.Frames(10);
    const float timer = anim.animationTimer;
    EXPECT_GT(timer, 0);
    line->SetEnabled(false);
    scope.Seconds(3);
    EXPECT_EQ(anim.animationTimer, timer);
    EXPECT_EQ(anim.currentFrame, 0);
    EXPECT_EQ(Shown(), -1);
    line->SetEnabled(true);
    // 0.6 s passes the frame time once whatever the timer held, and 0.17 + 0.6 stays below two
    // frame times, so exactly texture 1 is due.
    scope.Seconds(0.6f);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(LineRendererAnimTest, ALineWithoutAMaterialGetsItsOwnNotTheCommonDefault) {
    LineRendererAnim& anim = Make(2, 0.0f);
    line->material = Ref<Material>();
    // Taken before the frames run, so that a flip written into the shared default material would
    // show as a changed texture.
    const Ref<Texture> before = Material::Default()->mainTexture;
    scope.Frames(5);
    ASSERT_TRUE(line->material);
    EXPECT_NE(line->material.get(), Material::Default());
    EXPECT_TRUE(Material::Default()->mainTexture.get() == before.get());
    EXPECT_NE(line->material->mainTexture.get(), nullptr);
    (void)anim;
}

}  // namespace
