#include "missions/MoneyCounterAdd.h"

#include "state/PendingClasses.h"

namespace MoneyCounterAddCalls {
void AddCoins(Behaviour& counter, int amount) {
    Pending::Call(counter, PendingMember::MoneyCounterAddAddCoins, amount);
}
}  // namespace MoneyCounterAddCalls
