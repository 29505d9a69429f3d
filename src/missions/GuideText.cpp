/*
 * Runs a trigger point in the world: depending on its flags, the hero or a vehicle entering it
 * opens a dialogue, picks up or drops a passenger, pays coins or leads into and out of interiors.
 * OnTriggerEnter hands the tagged collider to HeroEnters or VehicleEnters, which do what must
 * happen at once and keep player, playerAnim, arrowManager or body in fields. FadeIn schedules
 * FadeOut, which uses those fields to move the hero and switch interiors, city, cars and touch
 * zones. The flags are tested one after another, so one point can combine several roles.
 */
#include "missions/GuideText.h"

#include "audio/SoundManger.h"
#include "city/AIPassenger.h"
#include "flow/FadeInFadeOut.h"
#include "flow/GameController.h"
#include "missions/AchievementUpdater.h"
#include "missions/ArrowManager.h"
#include "missions/GuidController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/TouchController.h"
#include "platform/packages/MapIcon.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "player/ThirdPersonUserControl.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"
#include "vehicles/CarActivationController.h"
#include "vehicles/CarComponents.h"

GP_REGISTER(GuideText)

namespace {
using G = GlobalConstant;

constexpr float kFadeOutDelay = 3.0f;      // the screen is white by then: the hero moves unseen
constexpr float kCarLiftOnRelease = 0.3f;  // parked cars let go a little above the ground

// The fight and shoot buttons.
constexpr std::initializer_list<int> kActionZones = {0, 1, 2, 3, 4, 5, 6, 8};
constexpr int kGunZone = 2;
constexpr int kDanceZone = 9;
constexpr int kExerciseExitZone = 10;
// A stick index for EnableStick, separate from the zone numbers above, where 0 is one of the
// action zones.
constexpr int kMoveStick = 0;

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The tagged collider may sit below the object that carries the body, so the parents are searched
// when the object itself has none. AnimatorOf searches the other way, down into the children.
Rigidbody* BodyOf(GameObject& go) {
    if (auto* body = go.GetComponent<Rigidbody>()) return body;
    return go.GetComponentInParent<Rigidbody>();
}

Animator* AnimatorOf(GameObject& go) {
    if (auto* anim = go.GetComponent<Animator>()) return anim;
    return go.GetComponentInChildren<Animator>();
}
}  // namespace

void GuideText::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("Id", Id);
    f("sentenceList", sentenceList);
    f("particle", particle);
    f("guidController", guidController);
    f("isDialoguePoint", isDialoguePoint);
    f("isMoneyRecieve", isMoneyRecieve);
    f("moneyGive", moneyGive);
    f("isPassengerPoint", isPassengerPoint);
    f("isPassengerDrop", isPassengerDrop);
    f("isWeaoponPickUpPoint", isWeaoponPickUpPoint);
    f("isPizzaShop", isPizzaShop);
    f("isFadeScreen", isFadeScreen);
    f("isClubePoint", isClubePoint);
    f("isClubePointExit", isClubePointExit);
    f("isGymDoor", isGymDoor);
    f("isGymDoorExit", isGymDoorExit);
    f("isExercisePoint", isExercisePoint);
    f("isBicep", isBicep);
    f("isWeight", isWeight);
    f("isRunning", isRunning);
    f("isMainControl", isMainControl);
    f("isShowRoomPoint", isShowRoomPoint);
    f("isArrowHide", isArrowHide);
    f("isDoorPoint", isDoorPoint);
    f("isEnterDoor", isEnterDoor);
    f("isExitDoor", isExitDoor);
    f("nextPoint", nextPoint);
    f("aiPassenger", aiPassenger);
    f("fadeInOut", fadeInOut);
    f("mapIcon", mapIcon);
    f("touchControl", touchControl);
    f("exercisePoint", exercisePoint);
    f("GymInterior", GymInterior);
    f("clubInterior", clubInterior);
    f("houseInetrior", houseInetrior);
    f("gameController", gameController);
    f("creatAI", creatAI);
    f("carActivationController", carActivationController);
    f("cars", cars);
    f("soundManager", soundManager);
    f("playerPosition", playerPosition);
    f("totalEnemyHaveToKill", totalEnemyHaveToKill);
    f("areaClearDiaText", areaClearDiaText);
    f("continubtn", continubtn);
    f("isPushUp", isPushUp);
    f("AIcontroller", AIcontroller);
    f("player", player);
    f("playerAnim", playerAnim);
    f("body", body);
    f("arrowManager", arrowManager);
    f("position", position);
}

void GuideText::VisitMethods(MethodTable<GuideText>& m) {
    m("FadeIn", &GuideText::FadeIn);
    m("FadeOut", &GuideText::FadeOut);
}

// Only the tagged collider itself counts: the hero's fists and a car's handle and seat volumes move
// with the same bodies and would run the point a second time.
void GuideText::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) HeroEnters(other.gameObject());
    if (other.CompareTag("P_Vehicle")) VehicleEnters(other.gameObject(), other.attachedRigidbody());
}

// Each branch that fades also stores the hero in player, because the delayed FadeOut receives no
// argument and PlaceHero does nothing without it.
void GuideText::HeroEnters(GameObject& hero) {
    if (isDoorPoint) {
        FreezeCars(true);
        FadeIn();
        player = &hero.transform();
    }
    if (isGymDoor || isClubePoint) {
        // No stored flag guards these two counts, unlike the ones in OpenDialogue, so each entry
        // adds 1.
        if (isGymDoor) AchievementUpdater::Instance().Add("GO TO FITNESS", 1);
        if (isClubePoint) AchievementUpdater::Instance().Add("GO FOR DANCE", 1);
        FadeIn();
        player = &hero.transform();
        G::isShootControlOn = false;
        if (auto* control = hero.GetComponent<ThirdPersonUserControl>()) control->HideAllGuns();
        ActivateNextPoints();
        AimArrow(ArrowManager::On(hero));
    }
    if (isGymDoorExit || isClubePointExit) {
        FadeIn();
        player = &hero.transform();
        // Only remembered here: the way out aims the arrow in FadeOut, once the city is back,
        // while the way in aims it at once.
        arrowManager = ArrowManager::On(hero);
    }
    if (isExercisePoint) {
        FadeIn();
        player = &hero.transform();
        // Looked up now because FadeOut needs the animator to start the exercise, and by then the
        // hero's object is no longer at hand.
        playerAnim = AnimatorOf(hero);
        for (const Ref<GameObject>& next : nextPoint) {
            SetActive(next, true);
            gameObject().SetActive(false);
        }
    }
    if (isDialoguePoint) OpenDialogue(hero);
}

void GuideText::OpenDialogue(GameObject& hero) {
    G::currentKilledEnemy = 0;
    // The stored flag for this Id makes a point count once towards the achievements, however often
    // it is opened later.
    if (!Data::GetAchivementPoint(Id)) {
        Data::SetAchivementPoint(Id, true);
        AchievementUpdater::Instance().Add("FIND ALL POINT", 1);
        AchievementUpdater::Instance().Add("COMPLETE LEVEL 5", 1);
    }
    // A point that is a pick-up, a drop and a weapon point at once belongs to the car alone.
    if (isPassengerPoint && isPassengerDrop && isWeaoponPickUpPoint) return;

    if (mapIcon) mapIcon->Hide();
    if (guidController) SetActive(guidController->btnSkip, true);
    G::isguide = true;
    if (Animator* anim = AnimatorOf(hero)) anim->SetFloat("Forward", 0);
    // The hero is held in place while the sentences run; GuidController::CloseDialogue makes the
    // body dynamic again and clears isguide.
    if (Rigidbody* heroBody = BodyOf(hero)) heroBody->isKinematic = true;
    SetActive(particle, false);
    DisableOwnTrigger();
    if (guidController) {
        // The dialogue panel is shared between points, so its list has to be replaced before
        // ShowText, which starts typing from it immediately.
        guidController->sentenceList = sentenceList;
        guidController->ShowText();
    } else {
        Debug::LogError("GuideText on '", gameObject().name,
                        "': no guidController; the dialogue is not shown");
    }
    AimArrow(ArrowManager::On(hero));
    if (isMoneyRecieve) Data::AddCoins(moneyGive);  // the HUD's coin label follows the balance
    ActivateNextPoints();
    if (isShowRoomPoint && carActivationController)
        CarActivationControllerCalls::ShowBuyPoint(*carActivationController);
    if (isPizzaShop)
        if (ArrowManager* arrow = ArrowManager::On(hero)) arrow->BagOn();
    if (isFadeScreen) FadeIn();
}

void GuideText::VehicleEnters(GameObject& vehicle, Rigidbody* vehicleBody) {
    if (mapIcon) mapIcon->Hide();
    // Below this line the point acts on the car itself; a point with none of the three car roles
    // must not stop a vehicle that merely drives through.
    if (!isPassengerPoint && !isPassengerDrop && !isWeaoponPickUpPoint) return;

    CarComponents* car = vehicle.GetComponent<CarComponents>();
    if (isWeaoponPickUpPoint) {
        if (car)
            for (const Ref<GameObject>& box : car->weaponBoxes) SetActive(box, true);
        // Kept for FadeOut, which makes this car dynamic again after the fade.
        body = vehicleBody;
    }
    if (vehicleBody) {
        // Kinematic stops forces from moving the car, and the zero velocity drops the speed it
        // arrived with.
        vehicleBody->isKinematic = true;
        vehicleBody->velocity = Vector3::zero();
    }
    SetActive(particle, false);
    DisableOwnTrigger();
    if (isMoneyRecieve) Data::AddCoins(moneyGive);

    ActivateNextPoints();
    // The scene reference wins; the shared instance is the fallback when the point has none.
    // FadeOut chooses the same way.
    GameController* bootstrap = gameController ? gameController.get() : GameController::Instance.get();
    Behaviour* arrow = bootstrap ? bootstrap->arrowManager.get() : nullptr;
    if (isArrowHide) {
        if (arrow) arrow->gameObject().SetActive(false);
    } else {
        AimArrow(arrow);
    }

    if (isPassengerPoint) {
        G::passengerInCar = true;
        G::isTagChanged = true;
        if (!aiPassenger) {
            Debug::LogError("GuideText on '", gameObject().name, "': no aiPassenger at this pick-up");
        } else if (!car) {
            Debug::LogError("GuideText on '", gameObject().name, "': '", vehicle.name,
                            "' has no passenger side (CarComponents); the passenger stays");
        } else {
            aiPassenger->SetEnabled(true);
            // The passenger is given the door, seat and handle trigger of the car that actually
            // arrived, so any vehicle with CarComponents can serve the pick-up.
            aiPassenger->doorPoint = car->door2nd;
            aiPassenger->sitPoint = car->sitPoint2;
            aiPassenger->triggerHandle = car->handleTrigger2;
        }
    }
    if (isPassengerDrop) {
        // The passenger is searched for in the scene, as a drop point need not hold a reference to
        // the one picked up elsewhere.
        if (auto* passenger = FindObjectOfType<AIPassenger>()) passenger->SetEnabled(true);
        G::passengerInCar = false;
        G::isTagChanged = false;
    }
    if (isFadeScreen) FadeIn();
}

// The delayed call is scheduled even without a fadeInOut object, so the move and the switching in
// FadeOut still take place, 3 seconds later.
void GuideText::FadeIn() {
    if (fadeInOut) fadeInOut->FadeIn();
    Invoke("FadeOut", kFadeOutDelay, [this] { FadeOut(); });
}

void GuideText::FadeOut() {
    if (fadeInOut) fadeInOut->FadeOut();
    // Set by a weapon point in VehicleEnters; other points usually have no body here.
    if (body) body->isKinematic = false;

    // This block comes before the club, gym and exercise blocks, so if a point has several of
    // these flags the later ones decide which zones stay visible. The gun zone appears only when
    // at least one gun has been bought.
    if (isMainControl && touchControl) {
        if (!Data::GetPurchaseGunsList().empty()) touchControl->ShowZone(kGunZone);
        SetZones({3, 4, 5, 6}, true);
        touchControl->HideZone(kDanceZone);
    }
    if (isClubePoint && touchControl) {
        G::isShootControlOn = false;
        SetZones(kActionZones, false);
        touchControl->ShowZone(kDanceZone);
    }
    if (isGymDoor && touchControl) SetZones(kActionZones, false);

    GameController* bootstrap = gameController ? gameController.get() : GameController::Instance.get();
    // Reads CompleteScene at the moment of the call, which the house exit depends on: it assigns
    // the field first and then shows it.
    auto showCity = [&](bool on) {
        if (bootstrap) SetActive(bootstrap->CompleteScene, on);
    };

    if (isGymDoor || isClubePoint) {
        // Switching the point off does not end this method; the remaining steps still run in
        // order.
        gameObject().SetActive(false);
        PlaceHero(false, exercisePoint);
        if (creatAI) creatAI->SetEnabled(false);
        FreezeCars(true);
        if (isClubePoint) {
            SetActive(clubInterior, true);
            if (soundManager) soundManager->ClubePlay();
        }
        if (isGymDoor) SetActive(GymInterior, true);
        showCity(false);
    }
    if (isGymDoorExit || isClubePointExit) {
        gameObject().SetActive(false);
        PlaceHero(false, exercisePoint);
        if (creatAI) creatAI->SetEnabled(true);
        // The city returns before the cars are released, so they do not become dynamic while it is
        // still hidden. The house exit keeps the same order.
        showCity(true);
        FreezeCars(false);
        if (isGymDoorExit) SetActive(GymInterior, false);
        if (isClubePointExit) SetActive(clubInterior, false);
        ActivateNextPoints();
        AimArrow(arrowManager.get());
        if (isClubePointExit && soundManager) soundManager->GamePlay();
    }
    if (isExercisePoint) {
        if (touchControl) {
            G::isShootControlOn = false;
            SetZones(kActionZones, false);
            touchControl->HideZone(kDanceZone);
            touchControl->ShowZone(kExerciseExitZone);
            touchControl->EnableStick(kMoveStick, false);
        }
        // Pairs each exercise flag with the animator parameter that starts it. The hero takes the
        // point's rotation as well as its position, so that he is turned the way the place is; the
        // doors change the position only.
        const std::pair<bool, const char*> exercises[] = {
            {isBicep, "exbicep"}, {isWeight, "exweight"}, {isRunning, "exrunning"}};
        for (const auto& [on, parameter] : exercises) {
            if (!on) continue;
            PlaceHero(true, exercisePoint);
            if (playerAnim) playerAnim->SetBool(parameter, true);
        }
        if (isBicep) G::isBicepEquipment = true;
        if (isWeight) G::isWeightEquipment = true;
    }
    if (isExitDoor) {
        ActivateNextPoints();
        gameObject().SetActive(false);
        SetActive(houseInetrior, false);
        // The city was only hidden on the way in (see isEnterDoor); it comes back as it was.
        if (bootstrap) {
            // CompleteScene is pointed at the open world's environment first, since showCity
            // switches whatever the field holds.
            bootstrap->CompleteScene = bootstrap->openWorldHandler.enviorment;
            showCity(true);
        }
        PlaceHero(false, playerPosition);
        for (const Ref<Rigidbody>& car : cars) {
            if (!car) continue;
            Transform& t = car->transform();
            // A car parked at height 1.0 is released from 1.3 and settles by itself, rather than
            // starting in contact with the ground. The move is made while it is still kinematic.
            position = t.position() + Vector3(0, kCarLiftOnRelease, 0);
            t.SetPosition(position);
            car->isKinematic = false;
        }
    }
    if (isEnterDoor) {
        ActivateNextPoints();
        gameObject().SetActive(false);
        SetActive(houseInetrior, true);
        // The cars are frozen before the city is hidden, so they keep their places until the way
        // out releases them.
        FreezeCars(true);
        // Hidden rather than destroyed: the way out of the house needs the city back.
        showCity(false);
        PlaceHero(false, playerPosition);
    }
}

// The point's volume is a sphere in the city; any shape of trigger on it is switched off the same way,
// so a point never pays or talks twice.
void GuideText::DisableOwnTrigger() {
    // Solid colliders on the same object stay enabled; only the triggers are switched off.
    for (Collider* trigger : gameObject().GetComponents<Collider>())
        if (trigger->isTrigger) trigger->SetEnabled(false);
}

void GuideText::ActivateNextPoints() {
    for (const Ref<GameObject>& next : nextPoint) SetActive(next, true);
}

// Returns null, after an error line, when the list is empty or its first entry is not set. Only
// entry 0 guides the arrow, though ActivateNextPoints switches on the whole list.
Transform* GuideText::FirstNextPoint() const {
    if (nextPoint.empty() || !nextPoint[0]) {
        Debug::LogError("GuideText on '", gameObject().name,
                        "': nextPoint has no first point; the arrow stays");
        return nullptr;
    }
    return &nextPoint[0]->transform();
}

// Accepts a plain Behaviour because GameController holds its arrow manager as one. A null pointer
// or another type fails the cast and is ignored; without a first next point the old target is
// kept.
void GuideText::AimArrow(Behaviour* arrow) {
    auto* manager = dynamic_cast<ArrowManager*>(arrow);
    if (!manager) return;
    if (Transform* target = FirstNextPoint()) manager->target = target;
}

// Uses only the first entry of the list. The list is passed by reference so that the error below
// can compare its address with playerPosition and name the right field; a copy would always report
// exercisePoint.
void GuideText::PlaceHero(bool withRotation, const std::vector<Ref<Transform>>& at) {
    if (!player) return;
    if (at.empty() || !at[0]) {
        Debug::LogError("GuideText on '", gameObject().name, "': no place for the hero (",
                        &at == &playerPosition ? "playerPosition" : "exercisePoint", "[0])");
        return;
    }
    if (withRotation)
        player->SetPositionAndRotation(at[0]->position(), at[0]->rotation());
    else
        player->SetPosition(at[0]->position());
}

// Empty entries are skipped. True holds the listed cars still, false hands them back to physics;
// the house exit has its own loop because it also lifts each car.
void GuideText::FreezeCars(bool frozen) {
    for (const Ref<Rigidbody>& car : cars)
        if (car) car->isKinematic = frozen;
}

// Shows or hides the listed zones and leaves the others as they are, so callers have to name each
// zone they want changed.
void GuideText::SetZones(std::initializer_list<int> zones, bool shown) {
    if (!touchControl) return;
    for (int zone : zones) shown ? touchControl->ShowZone(zone) : touchControl->HideZone(zone);
}
