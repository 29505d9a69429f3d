#pragma once
// The plate-shooting game: a pool of plates made at creation, a few flying at a time, each hit
// paying coins and bringing the next plate, until the clock runs out.
//
// Creation: a second spawner removes itself; the first becomes `instance`, makes the pool
// (TotalInPool copies of `plate` under PlatesPt, inactive; the first ten coloured by index: 0, 3,
// 6, 9 gold, 1, 4, 7 silver, 2, 5, 8 brown; later ones keep the template's type and material),
// sends up the first plates (ActiveElement), switches `Envo` on and starts the clock at totalTime.
//
// ActiveElement walks the pool in index order, skips plates in the air and sends up inactive ones
// until nbrOfActiveAtATime fly. A hit (PlateMovementController::GetHitted) calls it before it
// lowers the count, so the first hit brings no new plate: from then on one plate fewer than
// nbrOfActiveAtATime flies, each hit replacing itself. Kept as the game plays it.
//
// The clock: each frame timeLeft falls by the frame time and timeText shows it as minutes (as many
// digits as needed) and two-digit seconds, "1:05", while it is 0 or more; the first frame below 0
// shows the level-complete panel (once) and the text keeps its last value.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class Material;
class PlateMovementController;
class Text;
template <class C>
class MethodTable;

class PlatesSpawnController : public Behaviour {
    GP_OBJECT(PlatesSpawnController, Behaviour)
public:
    static inline Ref<PlatesSpawnController> instance;
    static inline int currentActiveElements = 0;

    Prefab plate;
    int TotalInPool = 10;
    int nbrOfActiveAtATime = 2;
    Ref<Material> gold, silver, brown;
    Ref<GameObject> cashIcon;
    Ref<Transform> PlatesPt;
    float totalTime = 60;
    Ref<Text> timeText;
    Ref<Text> cashText;
    Ref<GameObject> levelComplete;
    Ref<GameObject> Envo;

    std::vector<Ref<PlateMovementController>> elements;
    float timeLeft = 0;
    bool once = false;
    int minutes = 0, seconds = 0;
    float currentBlend = 0;              // kept for the scene; no effect on play
    std::vector<int> activeBlendIndexs;  // likewise

    void ActiveElement();
    void MakingPool();
    void CashIconCoroCall();
    void LevelComplete();
    float CheckBlendIndex();

    // "m:ss" of a time left in seconds (minutes and seconds floored, as the clock shows them).
    static std::string ClockText(float secondsLeft);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<PlatesSpawnController>& m);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine CashIconFlash();
};
