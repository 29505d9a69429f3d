#pragma once
// Level goals: a level is complete when enough enemies were killed and enough cars destroyed;
// completing one shows a panel and advances the level counter that picks the next spawn point.
#include <vector>

#include "platform/core/Component.h"

class LevelHandler;

class LevelManager : public Behaviour {
    GP_OBJECT(LevelManager, Behaviour)
public:
    static inline Ref<LevelManager> instance;
    static inline int currentLevel = 0;  // lives for the whole process; 0..9, cycling

    std::vector<Ref<LevelHandler>> levels;
    Ref<GameObject> CompletePanel;
    bool isLevelComlete = false;

    void Awake() override;
    void Update() override;
    void LevelCompletePanel();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<LevelManager>& m);
};

class LevelHandler : public Behaviour {
    GP_OBJECT(LevelHandler, Behaviour)
public:
    static inline Ref<LevelHandler> instance;  // the first to start

    int totalHavetoKill = 0;
    int totalCarHaveToDestroy = 0;
    int currentKilled = 0;
    int currentCarDestroy = 0;

    void Start() override;
    void VisitFields(FieldVisitor& f) override;
};
