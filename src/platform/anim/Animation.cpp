/*
 * Plays one pose clip by applying its tracks as offsets to the parts' rest poses. Play binds the
 * tracks to transforms and shows the first pose; Update then advances the time and applies the
 * clip again.
 */
#include "platform/anim/Animation.h"

#include <cmath>

#include "platform/anim/PoseClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

GP_REGISTER(Animation)

void Animation::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("clip", clip);
    f("playAutomatically", playAutomatically);
}

void Animation::VisitMethods(MethodTable<Animation>& m) {
    m("Play", &Animation::Play);
    m("Stop", &Animation::Stop);
}

void Animation::Start() {
    if (playAutomatically) Play();
}

void Animation::Play() {
    if (!clip) {
        Debug::LogError("Animation on '", gameObject().name, "' has no clip to play");
        return;
    }
    Bind();
    time_ = 0;
    playing_ = true;
    Apply();
}

void Animation::Stop() { playing_ = false; }

namespace {
// Searches depth first and returns the first match, so of several parts with one name the earliest
// in that order is used.
Transform* FindByName(Transform& t, const std::string& name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name == name) return c;
        if (Transform* f = FindByName(*c, name)) return f;
    }
    return nullptr;
}
}  // namespace

void Animation::Bind() {
    // Rest poses are taken once per clip. Taking them again on a replay would make a half-swung
    // pose the new rest, and the part would drift.
    if (bound_ == clip.get()) return;
    bound_ = clip.get();
    parts_.clear();
    Transform& root = transform();
    for (const PoseClip::Track& track : clip->tracks) {
        Transform* t = track.bone == "." ? &root : root.Find(track.bone);
        if (!t) t = FindByName(root, track.bone);
        if (!t)
            Debug::LogError("Animation on '", gameObject().name, "': no part '", track.bone,
                            "' for its clip");
        // An unresolved track still gets an empty Part, because Apply pairs parts and tracks by
        // index.
        parts_.push_back(t ? Part{Ref<Transform>(t), t->localPosition(), t->localRotation()} : Part{});
    }
}

void Animation::Update() {
    // A clip swapped in after Play does not advance until Play binds it.
    if (!playing_ || !clip || clip.get() != bound_) return;
    time_ += Time::deltaTime;
    if (!clip->loop && time_ >= clip->length) {
        // Landing exactly on the length makes the Apply below show the final pose.
        time_ = clip->length;
        playing_ = false;
    }
    Apply();
}

void Animation::Apply() {
    const PoseClip& c = *clip;
    // Wraps the time of a loop: 5 s into a 2 s clip samples at 1 s. The length test avoids fmod by
    // zero, which gives NaN.
    const float t = c.loop && c.length > 0 ? std::fmod(time_, c.length) : time_;
    for (size_t i = 0; i < parts_.size() && i < c.tracks.size(); ++i) {
        Transform* part = parts_[i].t.get();
        if (!part) continue;
        part->SetLocalPositionAndRotation(parts_[i].restPos + c.SamplePosition(c.tracks[i], t),
                                          parts_[i].restRot * c.SampleRotation(c.tracks[i], t));
    }
}
