/*
 * Runs the plate-shooting round: Awake builds the pool and sends up the first plates, hits on
 * plates then call back in for the next ones, and Update only runs the clock. A plate's active
 * flag is the pool's whole bookkeeping for which plate is free, while the static count limits how
 * many fly. The plates find the spawner through the static instance, so that has to be set before
 * any plate is sent up.
 */
#include "weapons/PlatesSpawnController.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "weapons/PlateMovementController.h"

GP_REGISTER(PlatesSpawnController)

namespace {
constexpr int kColouredPlates = 10;  // plates past these keep the template's look and pay
constexpr float kCashIconTime = 0.5f;
}  // namespace

void PlatesSpawnController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("plate", plate);
    f("TotalInPool", TotalInPool);
    f("nbrOfActiveAtATime", nbrOfActiveAtATime);
    f("gold", gold);
    f("silver", silver);
    f("brown", brown);
    f("cashIcon", cashIcon);
    f("PlatesPt", PlatesPt);
    f("totalTime", totalTime);
    f("timeText", timeText);
    f("cashText", cashText);
    f("levelComplete", levelComplete);
    f("Envo", Envo);
    f("elements", elements);
    f("timeLeft", timeLeft);
    f("once", once);
    f("minutes", minutes);
    f("seconds", seconds);
    f("currentBlend", currentBlend);
    f("activeBlendIndexs", activeBlendIndexs);
    f("currentActiveElements", currentActiveElements);  // the game-wide count, shown with the spawner
}

void PlatesSpawnController::VisitMethods(MethodTable<PlatesSpawnController>& m) {
    m("ActiveElement", &PlatesSpawnController::ActiveElement);
    m("MakingPool", &PlatesSpawnController::MakingPool);
    m("CashIconCoroCall", &PlatesSpawnController::CashIconCoroCall);
    m("LevelComplete", &PlatesSpawnController::LevelComplete);
    m("CheckBlendIndex", &PlatesSpawnController::CheckBlendIndex);
}

void PlatesSpawnController::Awake() {
    // A duplicate leaves before it touches the shared count, so the running round is undisturbed.
    if (instance && instance.get() != this) {
        Object::Destroy(this);
        return;
    }
    // Set before ActiveElement, because a plate's OnEnable looks up the instance to write the
    // balance.
    instance = this;
    // The count is static and outlives the spawner; a value left from an earlier round would hold
    // back plates in this one.
    currentActiveElements = 0;
    MakingPool();
    ActiveElement();
    if (Envo) Envo->SetActive(true);
    once = false;
    timeLeft = totalTime;
}

void PlatesSpawnController::OnDestroy() {
    // A rejected duplicate is destroyed too and must not clear the reference to the real spawner.
    if (instance.get() == this) instance = nullptr;
}

void PlatesSpawnController::MakingPool() {
    if (!plate) {
        Debug::LogError("PlatesSpawnController on '", gameObject().name,
                        "': no plate template; no plates fly");
        return;
    }
    // Without PlatesPt the plates hang under the spawner itself.
    Transform* parent = PlatesPt ? PlatesPt.get() : &transform();
    for (int i = 0; i < TotalInPool; ++i) {
        GameObject* copy = Object::Instantiate(plate, parent);
        if (!copy) continue;
        copy->SetActive(false);
        auto* p = copy->GetComponent<PlateMovementController>();
        if (!p) {
            Debug::LogError("PlatesSpawnController on '", gameObject().name,
                            "': the plate template has no PlateMovementController");
            Object::Destroy(copy);
            continue;
        }
        if (i < kColouredPlates) {
            // The order of kinds here is not the numbering of plateType: index 4 gives kind 1,
            // silver, type 1, but index 3 gives kind 0, gold, type 2.
            const int kind = i % 3;  // 0 gold, 1 silver, 2 brown
            p->plateType = kind == 0 ? 2 : (kind == 1 ? 1 : 0);
            Material* look = kind == 0 ? gold.get() : (kind == 1 ? silver.get() : brown.get());
            // Without a material the plate keeps the template's look but still pays by its new
            // type. The search has to include inactive objects, as the copy has just been switched
            // off.
            if (look)
                for (MeshRenderer* r : copy->GetComponentsInChildren<MeshRenderer>(true)) r->material = look;
        }
        elements.push_back(p);
    }
}

void PlatesSpawnController::ActiveElement() {
    for (const Ref<PlateMovementController>& p : elements) {
        if (!p || p->gameObject().activeSelf()) continue;
        // With a limit of 2 and none flying, the first two free plates go up and the third free
        // one ends the walk.
        if (currentActiveElements == nbrOfActiveAtATime) break;
        p->gameObject().SetActive(true);
        ++currentActiveElements;
    }
}

void PlatesSpawnController::CashIconCoroCall() {
    if (cashIcon) StartCoroutine(CashIconFlash());
}

Routine PlatesSpawnController::CashIconFlash() {
    // CashIconCoroCall has already checked the icon. After the wait it is checked again, since it
    // may have been destroyed in the meantime.
    cashIcon->SetActive(true);
    co_await Seconds{kCashIconTime};
    if (cashIcon) cashIcon->SetActive(false);
}

void PlatesSpawnController::LevelComplete() {
    if (levelComplete) levelComplete->SetActive(true);
}

float PlatesSpawnController::CheckBlendIndex() { return currentBlend; }

std::string PlatesSpawnController::ClockText(float secondsLeft) {
    const int m = static_cast<int>(std::floor(secondsLeft / 60));
    // For 65.4 s, m is 1 and 5.4 s remain, floored to 5, which prints as "1:05".
    const int s = static_cast<int>(std::floor(secondsLeft - m * 60.0f));
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", m, s);
    return text;
}

void PlatesSpawnController::Update() {
    timeLeft -= Time::deltaTime;
    minutes = static_cast<int>(std::floor(timeLeft / 60));
    seconds = static_cast<int>(std::floor(timeLeft - minutes * 60.0f));
    // Exactly 0 still counts as time left and shows "0:00". Once `once` is set neither branch runs
    // again, though timeLeft goes on falling.
    if (timeLeft >= 0 && !once) {
        if (timeText) timeText->text = ClockText(timeLeft);
    } else if (timeLeft < 0 && !once) {
        LevelComplete();
        once = true;
    }
}
