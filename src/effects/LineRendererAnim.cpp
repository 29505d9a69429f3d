/*
 * Steps a line's material through a list of textures on a timer. Start finds the line, counts the
 * frames and makes sure there is a material to write to; Update relies on all three and does
 * nothing without a line or frames.
 */
#include "effects/LineRendererAnim.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

GP_REGISTER(LineRendererAnim)

void LineRendererAnim::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("AnimationTextures", AnimationTextures);
    f("AnimationPlaybackSpeed", AnimationPlaybackSpeed);
    f("animationTimer", animationTimer);
    f("currentFrame", currentFrame);
    f("numberOfAnimationFrames", numberOfAnimationFrames);
    f("myLineRenderer", myLineRenderer);
}

void LineRendererAnim::Start() {
    myLineRenderer = GetComponent<LineRenderer>();
    // The count is taken once; textures added to the list later are not played.
    numberOfAnimationFrames = static_cast<int>(AnimationTextures.size());
    if (!myLineRenderer) {
        Debug::LogError("LineRendererAnim on '", gameObject().name, "' has no LineRenderer on its object");
        return;
    }
    if (!myLineRenderer->material) {
        // The line only gets a reference to the clone; ownMaterial_ owns it and must live as long
        // as the line draws with it.
        ownMaterial_ = Material::Default()->Clone();
        myLineRenderer->material = ownMaterial_.get();
    }
}

void LineRendererAnim::Update() {
    LineRenderer* line = myLineRenderer.get();
    if (!line || !line->enabled() || numberOfAnimationFrames <= 0) return;
    if (animationTimer < AnimationPlaybackSpeed) {
        animationTimer += Time::deltaTime;
        return;
    }
    // Advances before showing: from currentFrame 0 with three textures the flips show 1, 2, 0, 1.
    currentFrame = currentFrame + 1 < numberOfAnimationFrames ? currentFrame + 1 : 0;
    if (Material* m = line->material.get())
        m->mainTexture = currentFrame < static_cast<int>(AnimationTextures.size())
                             ? AnimationTextures[currentFrame]
                             : Ref<Texture>();
    // Starting from zero drops the overshoot, so a flip takes slightly longer than
    // AnimationPlaybackSpeed.
    animationTimer = 0;
}
