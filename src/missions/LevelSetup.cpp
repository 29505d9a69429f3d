/*
 * Awake resolves the menu's choice to one entry of the scene's level lists and keeps it in place_;
 * while that is null, Start, Update and Progress do nothing for the level. Awake also fills the
 * shared totals, so that components waking later find them, while Start changes the scene itself
 * and then switches Mode. Update polls the goals, raises the shared success flag and stops the
 * timer once either end flag is set.
 */
#include "missions/LevelSetup.h"

#include "city/AICharacterControl.h"
#include "city/EnemyActivater.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/ArrowManager.h"
#include "missions/TimerCountDown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "player/ThirdPersonUserControl.h"
#include "state/GlobalConstant.h"
#include "vehicles/CarComponents.h"
#include "vehicles/DriveVehicle.h"

// Right behind the bootstrap's creation step and start, before anything else of the scene.
GP_REGISTER_ORDER(LevelSetup, -990)

namespace {

constexpr int kChase = 1, kMegaRamp = 2, kShooting = 3, kStunt = 7;

// Skips a reference the scene left unset, so the HUD, the guide objects and list entries are
// optional.
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void LevelPlace::VisitFields(FieldVisitor& f) {
    f("heroStart", heroStart);
    f("objects", objects);
    f("goal", goal);
    f("totalTime", totalTime);
    f("bullets", bullets);
    f("gang", gang);
    f("car", car);
}

void LevelSetup::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("chaseLevels", chaseLevels);
    f("megaRamp", megaRamp);
    f("shootingLevels", shootingLevels);
    f("stuntLevels", stuntLevels);
    f("levelHud", levelHud);
    f("goalText", goalText);
    f("timer", timer);
    f("mode", mode);
    f("level", level);
    f("isWon", isWon);
}

const std::vector<LevelPlace>* LevelSetup::ListFor(int chosenMode) const {
    switch (chosenMode) {
        case kChase:
            return &chaseLevels;
        case kMegaRamp:
            return &megaRamp;
        case kShooting:
            return &shootingLevels;
        case kStunt:
            return &stuntLevels;
        default:
            return nullptr;
    }
}

void LevelSetup::Awake() {
    // Set before the early returns, so the instance can be reached in the open city too.
    Instance = this;
    const int chosen = GlobalConstant::chosenMode;
    const std::vector<LevelPlace>* list = ListFor(chosen);
    if (!list) return;  // the open city
    const int index = chosen == kMegaRamp ? GlobalConstant::vehicleType : GlobalConstant::currentLevel;
    // A list of 5 accepts 0 to 4. The size is cast to int to keep the comparison signed.
    if (index < 0 || index >= static_cast<int>(list->size())) {
        Debug::LogError("LevelSetup on '", gameObject().name, "': mode ", chosen, " has no level ", index,
                        " (the scene has ", list->size(), "); playing the open city");
        return;
    }
    // Written only once the index has passed, so a rejected choice leaves mode and level as they
    // were.
    mode = chosen;
    level = index;
    // Points into the vector's own storage: adding to or replacing that list after this would
    // leave place_ dangling.
    place_ = &(*list)[static_cast<size_t>(index)];
    // A chase level's goals are the level manager's current level; it switches them on when it wakes.
    if (mode == kChase) LevelManager::currentLevel = level;
    // Written even when it is 0, so an untimed level does not keep an earlier total.
    GlobalConstant::totalTime = place_->totalTime;
    if (mode == kShooting) GlobalConstant::totalBulletSM = place_->bullets;
}

void LevelSetup::Start() {
    if (!place_) return;
    GameController* bootstrap = GameController::Instance.get();
    if (bootstrap) {
        Show(bootstrap->GamePoints, false);
        Show(bootstrap->guidBtn, false);
    }
    // Comes before the hero is placed, so a car listed among these objects is already on when
    // SitIn is called below.
    for (const auto& go : place_->objects) Show(go, true);
    Show(levelHud, true);
    if (timer) timer->gameObject().SetActive(place_->totalTime > 0);

    if (bootstrap && bootstrap->MainPlayer && place_->heroStart) {
        Transform& hero = *bootstrap->MainPlayer;
        hero.SetPositionAndRotation(place_->heroStart->position(), place_->heroStart->rotation());
        // Moving the transform does not clear the body's motion; without this he would carry his
        // old speed into the start.
        if (auto* body = hero.GetComponent<Rigidbody>()) {
            body->velocity = Vector3::zero();
            body->angularVelocity = Vector3::zero();
        }
        if (auto* arrow = hero.GetComponent<ArrowManager>(); arrow && place_->goal)
            arrow->target = place_->goal;
        // Tried after the move, so a refused SitIn leaves the hero standing at heroStart. Without
        // a heroStart this whole block, car included, is skipped.
        if (CarComponents* car = place_->car.get()) {
            auto* driving = hero.GetComponent<DriveVehicle>();
            if (!driving || !driving->SitIn(*car))
                Debug::LogError("LevelSetup on '", gameObject().name,
                                "': the hero cannot take the wheel of '", car->gameObject().name,
                                "'; he starts beside it");
        }
    }
    GlobalConstant::Mode = mode;
    // A shooting level starts with the gun in hand.
    if (mode == kShooting && bootstrap && bootstrap->MainPlayer)
        if (auto* control = bootstrap->MainPlayer->GetComponent<ThirdPersonUserControl>())
            control->ShootControl();
    Debug::Log("level set up: mode ", mode, " level ", level);
}

// Relies on Update having checked place_, which the shooting branch dereferences.
bool LevelSetup::Won() const {
    if (mode == kChase) return LevelManager::instance && LevelManager::instance->isLevelComlete;
    if (mode == kShooting && place_->gang) {
        const auto& members = place_->gang->nearObjController;
        // An empty gang is no win; otherwise the loop below would find nobody alive and end the
        // level at once.
        if (members.empty()) return false;
        // An unset or vanished member counts as down: null and dead together win, while one living
        // member is enough to hold the win back.
        for (const auto& m : members)
            if (m && !m->dead()) return false;
        return true;
    }
    return false;  // the ramp's and the stunt track's finish points win those runs themselves
}

std::string LevelSetup::Progress() const {
    if (!place_) return "";
    if (mode == kChase) {
        const LevelHandler* goals = LevelHandler::instance.get();
        if (!goals) return "";
        std::string line =
            "Killed " + std::to_string(goals->currentKilled) + " / " + std::to_string(goals->totalHavetoKill);
        // The car part appears only when the level asks for cars, as in "Killed 3 / 5   Cars 1 /
        // 2".
        if (goals->totalCarHaveToDestroy > 0)
            line += "   Cars " + std::to_string(goals->currentCarDestroy) + " / " +
                    std::to_string(goals->totalCarHaveToDestroy);
        return line;
    }
    if (mode == kShooting && place_->gang) {
        int left = 0;
        // Each test adds 0 or 1, by the same rule as Won: one alive, one dead and one null give 1.
        for (const auto& m : place_->gang->nearObjController) left += m && !m->dead();
        return "Gang left " + std::to_string(left);
    }
    if (mode == kMegaRamp) return "Jump the ramp and land it";
    if (mode == kStunt) return "Reach the finish before the time runs out";
    return "";
}

void LevelSetup::Update() {
    if (!place_) return;
    if (goalText) {
        std::string line = Progress();
        // shown_ keeps the last line, so the text is assigned only on a change. The line moves
        // into shown_ first and is then copied to the label.
        if (line != shown_) goalText->text = shown_ = std::move(line);
    }
    // Taken before the win check, so a run that is already over cannot be won afterwards. The
    // flags are read again below because a win in this frame may just have set one, and the timer
    // then stops in the same frame.
    const bool over = GlobalConstant::isGameOver || GlobalConstant::isGameSuccess;
    if (!isWon && !over && Won()) {
        // Keeps the win from being raised and logged again on later frames. It stays unset when a
        // finish point wins the run.
        isWon = true;
        GlobalConstant::isGameSuccess = true;
        Debug::Log("level won: mode ", mode, " level ", level);
    }
    // The run has ended one way or the other: the clock stops where it stands.
    if ((GlobalConstant::isGameOver || GlobalConstant::isGameSuccess) && timer && timer->enabled())
        timer->SetEnabled(false);
}
