#pragma once
// The hero's clothing variants: skins, shirts and trousers, one scene object each. The HUD calls
// UpdateCloth when the gameplay store closes; it switches every variant off, so the hero shows no
// variant until something switches the chosen one on again (the store's preview does its own).
#include <vector>

#include "platform/core/Engine.h"

template <class C>
class MethodTable;

class CharaterUpgradeController : public Behaviour {
    GP_OBJECT(CharaterUpgradeController, Behaviour)
public:
    std::vector<Ref<GameObject>> skins;
    std::vector<Ref<GameObject>> shirts;
    std::vector<Ref<GameObject>> pents;

    void UpdateCloth();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<CharaterUpgradeController>& m);
};
