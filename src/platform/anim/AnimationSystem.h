#pragma once
// The animation step of the frame: timelines first (they may start states), then every enabled
// animator on an active object advances by the frame time, in the order they were enabled.
// One process-wide instance; it joins whichever engine is running when a component registers, and
// its lists empty themselves as the components go, so a fresh engine starts clean.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

class Animator;
class Timeline;

class AnimationSystem : public EngineSystem {
public:
    FramePhase phase() const override { return FramePhase::Animation; }
    static AnimationSystem& Get();
    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Timeline* t);
    void Remove(Timeline* t);
    void AnimationStep() override;

private:
    struct Entry {
        Object* object;
        std::shared_ptr<LiveBlock> live;
    };
    std::vector<Entry> animators_, timelines_;
    bool stepping_ = false;
};
