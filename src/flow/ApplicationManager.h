#pragma once
// A quit control's target: Quit ends the game (on a desktop; phones leave it to the system).
#include "platform/core/Component.h"

template <class C>
class MethodTable;

class ApplicationManager : public Behaviour {
    GP_OBJECT(ApplicationManager, Behaviour)
public:
    void Quit();
    static void VisitMethods(MethodTable<ApplicationManager>& m);
};
