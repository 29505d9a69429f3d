#pragma once
// Hit sounds of a target that can be struck from behind or in front (a punching bag, a ball machine):
// a collider tagged "BackHit" or "FrontHit" entering this trigger is switched off for 3 s (one hit
// per swing), a clip from `clips` (back) or `frontClips` (front) plays once on the audio source of
// that collider's parent chain, and a back hit also fires the "BackHit" trigger of the animation
// controller there.
//
// The clip is picked from index 0 to count - 2: the last clip of a list is never played (a one-clip
// list always plays its only clip); an empty list plays nothing.
#include <vector>

#include "platform/core/Component.h"

class AudioClip;
class BoxCollider;

class TriggerContoller : public Behaviour {
    GP_OBJECT(TriggerContoller, Behaviour)
public:
    static constexpr float kColliderOffTime = 3;  // seconds a hit collider stays off

    Ref<BoxCollider> backCollider;   // run time
    Ref<BoxCollider> frontCollider;  // run time
    std::vector<Ref<AudioClip>> clips;
    std::vector<Ref<AudioClip>> frontClips;
    Ref<AudioClip> currentClip;
    bool isBaseBAllController = false;  // not read here

    void OnTriggerEnter(Collider& other) override;
    // Switches the remembered hit colliders back on.
    void ActiveCollider();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<TriggerContoller>& m);

private:
    void Hit(Collider& other, Ref<BoxCollider>& remembered, const std::vector<Ref<AudioClip>>& from,
             bool back);
};
