#pragma once
// The health record of an AI character, rider or vehicle. A target is dead at hp 0 or less (many
// attacks kill by setting it to 0). It also restores normal time 1.5 s after it first sees a
// slowed time scale while dead, once in its lifetime.
#include "platform/core/Component.h"

class StatusInGame : public Behaviour {
    GP_OBJECT(StatusInGame, Behaviour)
public:
    float hp = 100;
    bool isRestoreTimeScale = false;
    bool isonceCall = false;
    bool iscar = false;
    bool once = false;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void Restorer();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<StatusInGame>& m);
};
