#pragma once
// A group of the city's enemies that waits in place until the hero comes near, and can be released
// wave by wave. The group (`nearObjController`) is in wave order; `enemiesPerWave` says how many of
// them each wave brings (for example {3, 4, 2}).
//
// The trigger volume on this object: the hero on foot ("Player") or in his car ("P_Vehicle") turns
// every member still there against him (its object switched on, `activeEnemy`, role
// PoliceManStatic); a vehicle that keeps the plain "Vehicle" tag while the hero rides it (a bike:
// its traffic driver's status is Player) only raises `activeEnemy` on each. An empty group ignores
// every trigger.
//
// Waves: EnemyWaveCaller releases the next wave (its members switched on with `activeEnemy`; the
// scene gives them a role that hunts on it, PoliceManStatic). Every entry of `enemiesPerWave`
// releases its members, the last one too: with {3, 4, 2} the first call releases members 1 to 3,
// the second 4 to 7, the third 8 and 9, and any call after that releases nobody (members beyond the
// sum of the entries are left to the trigger). `currentWave` counts every call.
//
// With `wavesOnTrigger` set the group fights in waves by itself: the hero's first entry into the
// trigger releases the first wave instead of the whole group (later entries change nothing), and
// each next wave comes as soon as every member released before it is down (dead or gone).
#include <vector>

#include "platform/core/Engine.h"

class AICharacterControl;
class Collider;
template <class C>
class MethodTable;

class EnemyActivater : public Behaviour {
    GP_OBJECT(EnemyActivater, Behaviour)
public:
    // Scene data.
    std::vector<Ref<AICharacterControl>> nearObjController;  // the group, in wave order
    std::vector<int> enemiesPerWave;
    bool wavesOnTrigger = false;

    // Run time.
    int currentWave = 1;
    int totalActivedEnemy = 0;      // how many of the group the waves have released
    int currentActivatedEnemy = 0;  // running count of releases
    int total = 0;                  // the last cumulative count of TotalWavesKilledEnemy

    // Releases the next wave.
    void EnemyWaveCaller();
    // How many members the waves up to `currentWave` bring together (also kept in `total`).
    int TotalWavesKilledEnemy();

    // The hero's first entry into the trigger has started the waves (`wavesOnTrigger`).
    bool wavesStarted() const { return wavesStarted_; }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<EnemyActivater>& m);
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

private:
    bool ReleasedAllDown() const;
    bool wavesStarted_ = false;
};
