#pragma once
// Marks how an object and everything below it enter the navmesh build (read from scene data by the
// builder; it does nothing at run time):
//   {"type": "NavMeshModifier", "ignoreFromBuild": false, "overrideArea": true, "area": 3}
// "area" is an area index ("Walkable" 0, "Not Walkable" 1, "Jump" 2, more from
// content/project.json). The nearest modifier up the hierarchy wins.
#include <string>

#include "platform/core/Component.h"

class NavMeshModifier : public Behaviour {
    GP_OBJECT(NavMeshModifier, Behaviour)
public:
    bool ignoreFromBuild = false;
    bool overrideArea = false;
    int area = 0;
    void VisitFields(FieldVisitor& f) override;
};
