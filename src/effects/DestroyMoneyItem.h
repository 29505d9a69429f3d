#pragma once
// A flying money picture of the success counter removes itself: its own animation calls DestroyItem
// as its last event.
#include "platform/core/Component.h"

class DestroyMoneyItem : public Behaviour {
    GP_OBJECT(DestroyMoneyItem, Behaviour)
public:
    void DestroyItem();
    static void VisitMethods(MethodTable<DestroyMoneyItem>& m);
};
