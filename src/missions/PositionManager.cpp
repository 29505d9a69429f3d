/*
 * Start adds the player to allBalls, then Update calls Rank, which drops dead entries, sorts that
 * same vector in place and writes the places back into the entries. The vector keeps its order
 * between frames, and that order is what settles full ties in the next pass.
 */
#include "missions/PositionManager.h"

#include <algorithm>

#include "flow/GameController.h"
#include "missions/InfoItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(PositionManager)

void PositionManager::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("allBalls", allBalls);
    f("indexList", indexList);
}

void PositionManager::Start() {
    GameController* bootstrap = GameController::Instance.get();
    if (!bootstrap || !bootstrap->racingModeHandler.infoItem) return;  // no player in this race
    if (auto* player = dynamic_cast<InfoItem*>(bootstrap->racingModeHandler.infoItem.get()))
        allBalls.push_back(player);
    else
        Debug::LogError(
            "PositionManager on '", gameObject().name,
            "': the bootstrap's racingModeHandler.infoItem is not an InfoItem; the player is not ranked");
}

void PositionManager::Update() { Rank(); }

void PositionManager::Rank() {
    // Has to come before the sorts, whose comparisons dereference the entries without a test.
    std::erase_if(allBalls, [](const Ref<InfoItem>& entry) { return !entry; });
    std::stable_sort(allBalls.begin(), allBalls.end(), [](const Ref<InfoItem>& a, const Ref<InfoItem>& b) {
        return a->distance < b->distance;
    });
    // For A (3 checkpoints, distance 40), B (3, 10) and C (4, 90), the distance sort gives B, A, C
    // and this one gives C, B, A.
    std::stable_sort(allBalls.begin(), allBalls.end(), [](const Ref<InfoItem>& a, const Ref<InfoItem>& b) {
        return a->crossCheckPointCounter > b->crossCheckPointCounter;
    });
    indexList.clear();
    for (size_t i = 0; i < allBalls.size(); ++i) {
        allBalls[i]->postionItem = static_cast<int>(i) + 1;
        indexList.push_back(static_cast<int>(i) + 1);
    }
}
