#pragma once
// Hides a sudden change of the world behind the white screen, for scene events (cut-scene signals,
// buttons): FadeIn turns the screen white and, 2 s later, FadeOut clears it while it switches on
// every object of ObjectOn and switches off every object of ObjectOf, in array order.
#include <vector>

#include "platform/core/Component.h"

class FadeInFadeOut;
template <class C>
class MethodTable;

class ScreenManager : public Behaviour {
    GP_OBJECT(ScreenManager, Behaviour)
public:
    static constexpr float kFadeOutAfter = 2.0f;

    Ref<FadeInFadeOut> fadeInOut;
    std::vector<Ref<GameObject>> ObjectOn;
    std::vector<Ref<GameObject>> ObjectOf;

    void FadeIn();
    void FadeOut();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<ScreenManager>& m);
};
