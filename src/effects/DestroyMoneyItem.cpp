/*
 * Registers DestroyItem by name for the animation event; the whole object goes, not just this
 * component.
 */
#include "effects/DestroyMoneyItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(DestroyMoneyItem)

void DestroyMoneyItem::VisitMethods(MethodTable<DestroyMoneyItem>& m) {
    m("DestroyItem", &DestroyMoneyItem::DestroyItem);
}

void DestroyMoneyItem::DestroyItem() { Destroy(&gameObject()); }
