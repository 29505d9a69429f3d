/*
 * Wakes a group of enemies when the hero enters the trigger, either all at once or in waves. In
 * wave mode the trigger releases the first wave and Update, polling each frame, releases the next
 * once everyone released so far is down. The group list is consumed front to back:
 * totalActivedEnemy is the index of the first member not yet released, and the cumulative size for
 * currentWave is where the next release ends.
 */
#include "city/EnemyActivater.h"

#include <algorithm>

#include "city/AICharacterControl.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/physics/Collider.h"

GP_REGISTER(EnemyActivater)

void EnemyActivater::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("nearObjController", nearObjController);
    f("enemiesPerWave", enemiesPerWave);
    f("wavesOnTrigger", wavesOnTrigger);
    f("currentWave", currentWave);
    f("totalActivedEnemy", totalActivedEnemy);
    f("currentActivatedEnemy", currentActivatedEnemy);
    f("total", total);
}

void EnemyActivater::VisitMethods(MethodTable<EnemyActivater>& m) {
    m("EnemyWaveCaller", &EnemyActivater::EnemyWaveCaller);
}

int EnemyActivater::TotalWavesKilledEnemy() {
    Debug::Log("currentWave :: ", currentWave);
    // The clamp keeps the sum inside the list once currentWave has passed the last entry, and
    // negative entries count as zero. With {3, 4, 2}, wave 2 gives 7 and wave 4 still gives 9.
    const int waves = std::clamp(currentWave, 0, static_cast<int>(enemiesPerWave.size()));
    int sum = 0;
    for (int i = 0; i < waves; ++i) sum += std::max(enemiesPerWave[static_cast<size_t>(i)], 0);
    total = sum;
    return total;
}

void EnemyActivater::EnemyWaveCaller() {
    const int size = static_cast<int>(nearObjController.size());
    if (totalActivedEnemy >= size) return;
    Debug::Log("totalActivedEnemy11111 ", totalActivedEnemy);
    for (int j = totalActivedEnemy; j < TotalWavesKilledEnemy() && j < size; ++j) {
        // A member already gone (killed by the trigger's hunt, removed) still counts as released.
        if (AICharacterControl* member = nearObjController[static_cast<size_t>(j)].get()) {
            member->gameObject().SetActive(true);
            member->activeEnemy = true;
        }
        ++currentActivatedEnemy;
    }
    // Moved only after the loop, which started from it. Since gone members are counted too, it
    // stays equal to the next index: 3 after the first wave of {3, 4, 2}, then 7.
    totalActivedEnemy = currentActivatedEnemy;
    Debug::Log("totalActivedEnemy3333333333 ", totalActivedEnemy);
    ++currentWave;
}

bool EnemyActivater::ReleasedAllDown() const {
    // With nobody released yet this is 0 and the answer is true.
    const int released = std::min(totalActivedEnemy, static_cast<int>(nearObjController.size()));
    for (int j = 0; j < released; ++j) {
        const auto& member = nearObjController[static_cast<size_t>(j)];
        if (member && !member->dead()) return false;
    }
    return true;
}

void EnemyActivater::Update() {
    if (!wavesStarted_) return;
    if (totalActivedEnemy >= static_cast<int>(nearObjController.size())) return;
    // currentWave already names the wave to come, so with three entries 3 must still pass and only
    // 4 stops.
    if (currentWave > static_cast<int>(enemiesPerWave.size())) return;
    if (ReleasedAllDown()) EnemyWaveCaller();
}

void EnemyActivater::OnTriggerEnter(Collider& other) {
    if (nearObjController.empty()) return;
    bool hero = false;
    if (other.CompareTag("Vehicle")) {
        const TrafficDriver* driver = other.gameObject().GetComponentInParent<TrafficDriver>();
        if (driver && driver->vehicleStatus == VehicleStatus::Player) {
            hero = true;
            if (!wavesOnTrigger)
                for (auto& member : nearObjController)
                    if (member) member->activeEnemy = true;
        }
    }
    if (other.CompareTag("Player") || other.CompareTag("P_Vehicle")) {
        hero = true;
        if (!wavesOnTrigger) {
            for (auto& member : nearObjController) {
                if (!member) continue;
                member->gameObject().SetActive(true);
                member->activeEnemy = true;
                member->charaterAction = CharacterAction::PoliceManStatic;
            }
            Debug::Log("call in trigger no of time");
        }
    }
    if (hero && wavesOnTrigger && !wavesStarted_) {
        // Set once, so that walking in again cannot release a further wave early.
        wavesStarted_ = true;
        EnemyWaveCaller();
    }
}
