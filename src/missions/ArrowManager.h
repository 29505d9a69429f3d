#pragma once
// The hero's guide arrow: each frame it turns the arrow model toward `target` by at most
// `speed` x frame time radians (200 by default, so in practice it snaps). The guide points and the
// bootstrap set `target`. In the free-cash mode (Mode 3) there is nothing to guide to: the arrow
// switches itself off for good on its first frame there.
//
// Without a target it keeps its heading (the guide sets one once the first point is on). The bag the
// hero carries from the pizza shop is scene data the arrow holds but does not drive: BagOn / BagOf
// do nothing.
//
// Callers below missions (the bootstrap) reach it through MissionsPort::ArrowOn / SetArrowTarget,
// which this class's source hooks up.
#include "platform/core/Component.h"
#include "platform/math/Vector.h"

class ArrowManager : public Behaviour {
    GP_OBJECT(ArrowManager, Behaviour)
public:
    Ref<Transform> target;
    Ref<GameObject> arrow;  // the arrow model that turns
    Ref<GameObject> bag;    // not driven
    float speed = 200;      // radians per second

    // Run time
    Vector3 targetDir;
    Vector3 newDir;
    float step = 0;

    void Update() override;
    void BagOn() {}
    void BagOf() {}

    // The arrow on this object (the hero); null when it has none.
    static ArrowManager* On(const GameObject& hero);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ArrowManager>& m);
};
