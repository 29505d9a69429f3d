/*
 * Keeps the enemy-death subscribers in static storage, so subscribing needs no instance.
 */
#include "state/EventsManager.h"

#include "platform/core/Reflect.h"

GP_REGISTER(EventsManager)

void EventsManager::Start() {
    // The first live instance keeps the slot.
    if (!instance) instance = this;
}

int EventsManager::SubscribeEnemyDeath(EnemyDeath handler) {
    enemyDeath_.emplace_back(nextToken_, std::move(handler));
    // The counter only goes up, so removing a handler never frees its token for another.
    return nextToken_++;
}

void EventsManager::UnsubscribeEnemyDeath(int token) {
    std::erase_if(enemyDeath_, [token](auto& h) { return h.first == token; });
}

void EventsManager::IsEnemyDeath() {
    auto handlers = enemyDeath_;  // a handler may unsubscribe while it runs
    for (auto& [token, h] : handlers) h();
}
