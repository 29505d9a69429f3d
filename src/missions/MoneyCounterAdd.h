#pragma once
// The success panel's reward counter: AddCoins(moneyAdd) counts the reward up in
// `numOfiteration` visible steps of moneyAdd / numOfiteration coins, `rate` seconds apart (game
// time), creating a money picture at each step, then adds the remainder, shows the panel's
// buttons and banks the counted amount.
//
// `tempMoney` is never reset: a second count on the same counter goes on from the first one's total
// and banks that cumulative amount again (500, then 1000 for a second reward of 500).
//
// Banking adds the counted amount to the stored balance (Data::AddCoins) and sets the shared
// `money` mirror to the new stored total. The mirror is not kept in step with the store during a
// level (pickups and guide points pay into the store alone, and it starts at 10000 when the menu
// has not loaded it), so storing "mirror + reward" as the balance would throw away what the player
// picked up, or hand out 10000: the stored balance is the truth, and the counter adds to it.
#include <vector>

#include "platform/core/Component.h"

class AudioSource;
class Text;

class MoneyCounterAdd : public Behaviour {
    GP_OBJECT(MoneyCounterAdd, Behaviour)
public:
    int numOfiteration = 1;  // visible steps, at least 1 (a smaller value counts in one step)
    float rate = 0.1f;       // seconds between steps
    Ref<AudioSource> coinsSource;
    Ref<Text> rewradMoneyText;
    int tempMoney = 0;  // the amount counted so far, across counts
    Prefab moneyitem;   // the money picture made at each step (optional)
    Ref<Transform> moneyItemPos;
    Ref<Transform> moneyItemParent;
    std::vector<Ref<GameObject>> button;  // the panel's buttons, shown when the count ends

    // Counts `moneyAdd` coins up and banks them.
    void AddCoins(int moneyAdd);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MoneyCounterAdd>& m);

private:
    Routine Count(int moneyAdd);
};
