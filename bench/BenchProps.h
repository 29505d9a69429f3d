#pragma once
// A component of scene data without per-frame hooks (colliders, markers, settings holders and the
// like): numbers, a name, a mask and references, the fields a load or a copy has to carry. Included
// by one source of each benchmark program, which registers it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Vector.h"

class BenchProps : public Behaviour {
    GP_OBJECT(BenchProps, Behaviour)
public:
    int kind = 0;
    float weight = 1;
    std::string label;
    Vector3 offset;
    LayerMask mask;
    std::vector<Ref<GameObject>> links;
    void VisitFields(FieldVisitor& f) override {
        f("kind", kind);
        f("weight", weight);
        f("label", label);
        f("offset", offset);
        f("mask", mask);
        f("links", links);
    }
};
