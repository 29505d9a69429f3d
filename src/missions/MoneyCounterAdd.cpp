#include "missions/MoneyCounterAdd.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(MoneyCounterAdd)

void MoneyCounterAdd::VisitFields(FieldVisitor& f) {
    f("numOfiteration", numOfiteration);
    f("rate", rate);
    f("coinsSource", coinsSource);
    f("rewradMoneyText", rewradMoneyText);
    f("tempMoney", tempMoney);
    f("moneyitem", moneyitem);
    f("moneyItemPos", moneyItemPos);
    f("moneyItemParent", moneyItemParent);
    f("button", button);
}

void MoneyCounterAdd::VisitMethods(MethodTable<MoneyCounterAdd>& m) {
    m("AddCoins", &MoneyCounterAdd::AddCoins);
}

void MoneyCounterAdd::AddCoins(int moneyAdd) { StartCoroutine(Count(moneyAdd)); }

Routine MoneyCounterAdd::Count(int moneyAdd) {
    const int steps = std::max(1, numOfiteration);
    const int step = moneyAdd / steps;
    const int remainder = moneyAdd % steps;
    auto show = [this] {
        if (rewradMoneyText) rewradMoneyText->text = std::to_string(tempMoney);
    };
    if (coinsSource) coinsSource->Play();
    for (int i = 0; i < steps; ++i) {
        tempMoney += step;
        show();
        if (moneyitem && moneyItemPos) {
            GameObject* picture = Instantiate(moneyitem, moneyItemPos->position(), Quaternion::identity());
            if (picture && moneyItemParent) picture->transform().SetParent(moneyItemParent.get(), true);
        }
        co_await Seconds{rate};
    }
    tempMoney += remainder;
    show();
    if (coinsSource) coinsSource->Stop();
    for (const Ref<GameObject>& b : button)
        if (b) b->SetActive(true);
    // The HUD's coin label follows the stored total (Data::CoinsChanged).
    GlobalConstant::money = Data::AddCoins(tempMoney);
}
