/*
 * Runs the reward count-up as a coroutine: AddCoins starts Count, which adds equal steps to
 * tempMoney, refreshes the label and waits between steps. After the last wait it adds the
 * remainder, stops the sound, turns the buttons on and pays the total into Data. The scene
 * references are tested before use, so a panel without a label, sound or picture still reaches the
 * payment.
 */
#include "missions/MoneyCounterAdd.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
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

namespace {
// A picture on a canvas is placed by its rectangle, not its transform's position: its centre goes
// to the centre of the mark's rectangle.
void PlaceOnScreenAt(GameObject& picture, const Transform& mark) {
    // Both objects need a RectTransform; without one the picture stays where Instantiate put it.
    auto* rect = picture.GetComponent<RectTransform>();
    auto* at = mark.gameObject().GetComponent<RectTransform>();
    if (!rect || !at) return;
    const Rect from = rect->canvasRect(), to = at->canvasRect();
    // The picture shifts by the gap between the two centres: from a centre at x 100 to a mark
    // centred at x 340 it moves 240.
    rect->anchoredPosition =
        rect->anchoredPosition + Vector2(to.x + to.width / 2 - (from.x + from.width / 2),
                                         to.y + to.height / 2 - (from.y + from.height / 2));
}
}  // namespace

void MoneyCounterAdd::AddCoins(int moneyAdd) { StartCoroutine(Count(moneyAdd)); }

Routine MoneyCounterAdd::Count(int moneyAdd) {
    // Keeps the two divisions below from dividing by zero when numOfiteration is 0.
    const int steps = std::max(1, numOfiteration);
    const int step = moneyAdd / steps;
    // Integer division drops the fraction: 500 coins in 3 steps gives 166 a step, and the 2 left
    // over are added after the loop so the total is exact.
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
            // Comes after parenting, because the offset is measured from the rectangle the picture
            // has under its parent.
            if (picture) PlaceOnScreenAt(*picture, *moneyItemPos);
        }
        co_await Seconds{rate};
    }
    tempMoney += remainder;
    show();
    if (coinsSource) coinsSource->Stop();
    // No wait lies between this loop and the payment, so the buttons come on and the coins are
    // banked in the same resumption.
    for (const Ref<GameObject>& b : button)
        if (b) b->SetActive(true);
    // The HUD's coin label follows the stored total (Data::CoinsChanged).
    GlobalConstant::money = Data::AddCoins(tempMoney);
}
