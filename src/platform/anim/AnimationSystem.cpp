/*
 * Steps the registered timelines and then the animators with the frame's delta time. The lists may
 * change while a step runs, so removal then only blanks an entry, and the sweep at the end of the
 * step erases it.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/Timeline.h"
#include "platform/core/Time.h"

namespace {
template <class V>
void AddTo(V& list, Object* o) {
    for (auto& e : list)
        if (e.object == o) return;
    list.push_back({o, o->liveBlock()});
}
template <class V>
void RemoveFrom(V& list, Object* o, bool stepping) {
    for (auto& e : list)
        if (e.object == o) e.object = nullptr;
    // Erasing during a step would shift entries under the index loops and skip one.
    if (!stepping) std::erase_if(list, [](auto& e) { return !e.object; });
}
}  // namespace

AnimationSystem& AnimationSystem::Get() {
    static AnimationSystem* s = new AnimationSystem();  // outlives every engine
    // Runs on each call because the instance outlives an engine and has to be handed to the next
    // one.
    if (Engine::Exists()) Engine::Get().AddSystem(s);
    return *s;
}

void AnimationSystem::Add(Animator* a) { AddTo(animators_, a); }
void AnimationSystem::Remove(Animator* a) { RemoveFrom(animators_, a, stepping_); }
void AnimationSystem::Add(Timeline* t) { AddTo(timelines_, t); }
void AnimationSystem::Remove(Timeline* t) { RemoveFrom(timelines_, t, stepping_); }

void AnimationSystem::AnimationStep() {
    stepping_ = true;
    float dt = Time::deltaTime;
    // Walks by index and rereads the size, since a Step may add entries and reallocate the list;
    // timelines added on the way are stepped in this same pass.
    for (size_t i = 0; i < timelines_.size(); ++i) {
        auto e = timelines_[i];
        if (!e.object || !e.live->object) continue;
        auto* t = static_cast<Timeline*>(e.object);
        if (t->isActiveAndEnabled()) Engine::SafeCall(t, "Timeline", [&] { t->Step(dt); });
    }
    for (size_t i = 0; i < animators_.size(); ++i) {
        auto e = animators_[i];
        if (!e.object || !e.live->object) continue;
        auto* a = static_cast<Animator*>(e.object);
        if (a->isActiveAndEnabled()) Engine::SafeCall(a, "Animator", [&] { a->Advance(dt); });
    }
    stepping_ = false;
    // Also drops entries whose object went away without a Remove call, seen by the empty live
    // block.
    std::erase_if(animators_, [](auto& e) { return !e.object || !e.live->object; });
    std::erase_if(timelines_, [](auto& e) { return !e.object || !e.live->object; });
}
