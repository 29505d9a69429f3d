#pragma once
// A line whose texture flips through a list of frames (a flowing neon strip, a crackling wire): while
// the line renderer on the same object exists and is enabled, the timer counts the frame time up to
// AnimationPlaybackSpeed seconds; the frame after it gets there the next texture (round to the first
// after the last) goes on the line's shared material and the timer starts again. A disabled line
// stops the timer; a single texture shows for ever.
//
// The material is shared: every line using it flips together, as the scene intends. A line with no
// material of its own gets one on start, so the flip never lands on the renderer's common default
// material (which every untextured object draws with).
#include <memory>
#include <vector>

#include "platform/core/Component.h"

class LineRenderer;
class Material;
class Texture;

class LineRendererAnim : public Behaviour {
    GP_OBJECT(LineRendererAnim, Behaviour)
public:
    std::vector<Ref<Texture>> AnimationTextures;
    float AnimationPlaybackSpeed = 0.25f;  // seconds per frame
    float animationTimer = 0;
    int currentFrame = 0;
    int numberOfAnimationFrames = 0;
    Ref<LineRenderer> myLineRenderer;

    void VisitFields(FieldVisitor& f) override;
    void Start() override;
    void Update() override;

private:
    std::unique_ptr<Material> ownMaterial_;
};
