#pragma once
// A route marker: drawn in the editor's view of a scene, hidden in play (its own renderer is switched
// off on start).
#include "platform/core/Engine.h"

template <class C>
class MethodTable;

class Waypoint : public Behaviour {
    GP_OBJECT(Waypoint, Behaviour)
public:
    static void VisitMethods(MethodTable<Waypoint>& m);
    void Start() override;
};
