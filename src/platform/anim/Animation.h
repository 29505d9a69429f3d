#pragma once
// The simple clip player of props and set dressing (a sign that swings, a fan, a door): one default
// pose clip played on the object and its children, without a state machine or parameters.
//
// Scene data: {"type": "Animation", "clip": {"asset": "poses/sign_swing.json"}, "playAutomatically": false}
// A track key names a child by path or bare name, as in an animator's clips; the key "." is the
// object itself. Offsets and rotations are from each part's pose when the clip first plays.
//
// Play() starts the clip from its beginning; a looping clip goes round until Stop(), a clip that does
// not loop holds its last key and stops playing. With playAutomatically it starts on the object's
// first activation. The clip advances in game time in the frame's update step, so a paused game
// (time scale 0) holds it.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class PoseClip;
class Transform;

class Animation : public Behaviour {
    GP_OBJECT(Animation, Behaviour)
public:
    Ref<PoseClip> clip;
    bool playAutomatically = true;

    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    void Play();
    void Stop();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<Animation>& m);
    void Start() override;
    void Update() override;

private:
    struct Part {
        Ref<Transform> t;
        Vector3 restPos;
        Quaternion restRot;
    };
    void Bind();
    void Apply();

    std::vector<Part> parts_;  // one per track of the bound clip; an unresolved one stays empty
    const PoseClip* bound_ = nullptr;
    float time_ = 0;
    bool playing_ = false;
};
