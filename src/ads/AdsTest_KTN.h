#pragma once
// The placements' test scene: two panels to switch between (each may carry a placement) and a
// button into the "GamePlay" scene.
#include "platform/core/Component.h"

template <class C>
class MethodTable;

class AdsTest_KTN : public Behaviour {
    GP_OBJECT(AdsTest_KTN, Behaviour)
public:
    Ref<GameObject> MainMenuPannel;
    Ref<GameObject> selectionPannel;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<AdsTest_KTN>& m);

    void BtnMainMenu();
    void BtnSelection();
    void BtnGamePlay();
};
