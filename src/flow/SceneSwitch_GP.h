#pragma once
// A timed scene switch: `time_` seconds (game time) after it starts, it opens the main menu
// (build index 1). SceneSwitch_KTN is the same switch under the other name scenes use.
#include "platform/core/Component.h"

template <class C>
class MethodTable;

class SceneSwitch_GP : public Behaviour {
    GP_OBJECT(SceneSwitch_GP, Behaviour)
public:
    static constexpr int kMenuBuildIndex = 1;

    int time_ = 0;  // seconds before the switch

    void Start() override;
    void Switch();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<SceneSwitch_GP>& m);
};
