#pragma once
// A small static event hub with one event, the enemy-death notification. Handlers run in the
// order they subscribed; raising it with no subscriber does nothing.
#include <functional>
#include <vector>

#include "platform/core/Component.h"

class EventsManager : public Behaviour {
    GP_OBJECT(EventsManager, Behaviour)
public:
    using EnemyDeath = std::function<void()>;
    static inline Ref<EventsManager> instance;

    void Start() override;

    // Returns a token for UnsubscribeEnemyDeath.
    static int SubscribeEnemyDeath(EnemyDeath handler);
    static void UnsubscribeEnemyDeath(int token);
    static void IsEnemyDeath();

private:
    static inline std::vector<std::pair<int, EnemyDeath>> enemyDeath_;
    static inline int nextToken_ = 1;
};
