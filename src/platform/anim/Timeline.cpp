/*
 * Moves a play head along a timeline and applies its tracks to scene objects. Play, SetTime and
 * Step all act through Evaluate, which gets the old and new head positions and decides per track
 * what to do. Activation and Transform tracks follow from the head's position, while Animation and
 * Signal tracks depend on their fired flag, which has to be reset whenever the head goes back.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

GP_REGISTER(Timeline)

void Timeline::VisitMethods(MethodTable<Timeline>& m) {
    m("Play", &Timeline::Play);
    m("Pause", &Timeline::Pause);
    m("Stop", &Timeline::Stop);
    m("Resume", &Timeline::Resume);
}

void Timeline::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("duration", duration);
    f("playOnAwake", playOnAwake);
    f("wrapMode", wrapMode);
    f("tracks", tracks);
}

void Timeline::Awake() {
    if (playOnAwake) Play();
}
void Timeline::OnEnable() { AnimationSystem::Get().Add(this); }
void Timeline::OnDisable() { AnimationSystem::Get().Remove(this); }

void Timeline::Play() {
    // A start from 0 applies the tracks at once, without waiting for a step. The -1 lies before a
    // clip at 0, so even a Transform clip with start and end 0 places its target.
    if (!playing_ && time_ == 0) Evaluate(-1, 0);
    playing_ = true;
}
void Timeline::Pause() { playing_ = false; }
void Timeline::Stop() {
    playing_ = false;
    time_ = 0;
    // Only the head and the flags are rewound; the targets stay as they are until the next
    // Evaluate.
    for (auto& t : tracks) t.fired = false;
}

void Timeline::SetTime(float t) {
    float from = time_;
    // The inner max keeps the upper bound from falling below 0, as std::clamp requires.
    time_ = std::clamp(t, 0.0f, std::max(duration, 0.0f));
    // Going from 8 back to 5, a clip at 3 stays fired, one at 5 fires in the Evaluate below, and
    // one at 6 can fire again later.
    if (time_ < from)
        for (auto& tr : tracks) tr.fired = tr.start < time_;
    Evaluate(std::min(from, time_), time_);
}

void Timeline::Step(float dt) {
    if (!playing_) return;
    float from = time_;
    time_ += dt;
    if (time_ >= duration) {
        // The stretch up to the end is evaluated before wrapping, so clips near the end are not
        // lost in a long step.
        Evaluate(from, duration);
        switch (wrapMode) {
            case TimelineWrapMode::Loop:
                // The overshoot carries into the next pass: with duration 12, a head at 12.2
                // continues at 0.2.
                time_ = duration > 0 ? time_ - duration : 0;
                for (auto& t : tracks) t.fired = false;
                Evaluate(-1, time_);
                return;
            case TimelineWrapMode::Hold:
                time_ = duration;
                playing_ = false;
                break;
            case TimelineWrapMode::None:
                Stop();
                break;
        }
        // Called last, when head and playing state are settled, so a callback may call Play
        // without being undone here.
        if (stopped) stopped(*this);
        return;
    }
    Evaluate(from, time_);
}

void Timeline::Evaluate(float from, float to) {
    for (auto& tr : tracks) {
        GameObject* go = tr.target.get();
        switch (tr.kind) {
            case TimelineTrackKind::Activation:
                if (go) {
                    bool on = to >= tr.start && to < tr.end;
                    if (go->activeSelf() != on) go->SetActive(on);
                }
                break;
            case TimelineTrackKind::Animation:
                if (!tr.fired && to >= tr.start) {
                    // Set before the lookup, so a missing animator is reported once per pass and
                    // not on each step.
                    tr.fired = true;
                    if (auto* a = go ? go->GetComponent<Animator>() : nullptr)
                        a->Play(tr.state, -1, 0);
                    else
                        Debug::LogError("Timeline '", name, "': animation track at ", tr.start,
                                        " has no animator");
                }
                break;
            case TimelineTrackKind::Signal:
                if (!tr.fired && to >= tr.start) {
                    tr.fired = true;
                    bool found = false;
                    if (go)
                        for (auto* b : go->GetComponents<Behaviour>())
                            if (b->GetType().FindMethod(tr.method)) {
                                found = true;
                                b->SendMessage(tr.method, tr.arg.empty() ? MethodArg{} : MethodArg{tr.arg});
                            }
                    if (!found)
                        Debug::LogError("Timeline '", name, "': signal '", tr.method, "' at ", tr.start,
                                        " finds no behaviour with that method");
                }
                break;
            case TimelineTrackKind::Transform:
                // The step that crosses the end still runs, with u clamped to 1, so the target
                // lands exactly on "to". After that, from is no longer below end and the target is
                // left alone.
                if (go && tr.from && tr.to && to >= tr.start && (from < tr.end || to < tr.end)) {
                    float span = tr.end - tr.start;
                    float u = span > 0 ? std::clamp((to - tr.start) / span, 0.0f, 1.0f) : 1.0f;
                    go->transform().SetPositionAndRotation(
                        Vector3::Lerp(tr.from->position(), tr.to->position(), u),
                        Quaternion::Slerp(tr.from->rotation(), tr.to->rotation(), u));
                }
                break;
        }
    }
}
