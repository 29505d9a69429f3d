#pragma once
// A guide point of the mission chain: a trigger volume whose flags say what happens when the hero
// (an object tagged "Player") or the car he drives ("P_Vehicle") comes in. One contact runs these
// steps in this order, each when its flags hold (a point may carry several):
//
//   hero, isDoorPoint            the parked cars freeze; fade in
//   hero, isGymDoor/isClubePoint achievement "GO TO FITNESS" / "GO FOR DANCE"; fade in; guns away;
//                                successors on, the arrow at the first
//   hero, isGymDoorExit/...Exit  fade in (the arrow is remembered for the way out)
//   hero, isExercisePoint        fade in; successors on, this point off
//   hero, isDialoguePoint        the dialogue (unless the point is a passenger pick-up, drop and
//                                weapon point at once): the hero frozen, the first visit counted for
//                                "FIND ALL POINT" and "COMPLETE LEVEL 5", money, successors, arrow
//   vehicle                      map marker off; at a passenger, drop or weapon point the car is
//                                held, money paid, successors on, the arrow re-aimed or hidden, the
//                                passenger taken in or let out, weapon boxes loaded
//
// FadeIn fades the screen white and calls FadeOut 3 s later, which finishes the point's action:
// the touch buttons for the place the hero is in, moving him into or out of the gym, the club or a
// house (interior on, city off, traffic spawner and parked cars stopped; and back), or starting an
// exercise. Missing scene references skip their step; the touch buttons are left alone without a
// touch controller.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class AIPassenger;
class Animator;
class FadeInFadeOut;
class GameController;
class GuidController;
class MapIcon;
class Rigidbody;
class SoundManger;
class Text;
class TouchController;
template <class C>
class MethodTable;

class GuideText : public Behaviour {
    GP_OBJECT(GuideText, Behaviour)
public:
    // Scene data.
    int Id = 0;  // the point's number: its visited flag in the progress store
    std::vector<std::string> sentenceList;
    Ref<GameObject> particle;
    Ref<GuidController> guidController;
    bool isDialoguePoint = false;
    bool isMoneyRecieve = false;
    int moneyGive = 0;
    bool isPassengerPoint = false;
    bool isPassengerDrop = false;
    bool isWeaoponPickUpPoint = false;
    bool isPizzaShop = false;
    bool isFadeScreen = false;
    bool isClubePoint = false;
    bool isClubePointExit = false;
    bool isGymDoor = false;
    bool isGymDoorExit = false;
    bool isExercisePoint = false;
    bool isBicep = false;
    bool isWeight = false;
    bool isRunning = false;
    bool isMainControl = false;
    bool isShowRoomPoint = false;
    bool isArrowHide = false;
    bool isDoorPoint = false;
    bool isEnterDoor = false;
    bool isExitDoor = false;
    std::vector<Ref<GameObject>> nextPoint;  // the first is the arrow's next target
    Ref<AIPassenger> aiPassenger;            // the passenger who gets in at a pick-up
    Ref<FadeInFadeOut> fadeInOut;
    Ref<MapIcon> mapIcon;
    Ref<TouchController> touchControl;
    std::vector<Ref<Transform>> exercisePoint;  // [0]: where the hero goes in or out, or exercises
    Ref<GameObject> GymInterior;
    Ref<GameObject> clubInterior;
    Ref<GameObject> houseInetrior;
    Ref<GameController> gameController;
    Ref<Behaviour> creatAI;                  // the traffic spawner
    Ref<Behaviour> carActivationController;  // the showroom's buy points
    std::vector<Ref<Rigidbody>> cars;        // parked cars, frozen while the hero is inside
    Ref<SoundManger> soundManager;
    std::vector<Ref<Transform>> playerPosition;  // [0]: where the hero goes at a house door
    // Declared by the scenes; nothing reads them.
    int totalEnemyHaveToKill = 0;
    Ref<Text> areaClearDiaText;
    Ref<GameObject> continubtn;
    bool isPushUp = false;
    Ref<GameObject> AIcontroller;

    // Run time.
    Ref<Transform> player;        // the hero that came in
    Ref<Animator> playerAnim;     // his, at an exercise point
    Ref<Rigidbody> body;          // the car held at a weapon point
    Ref<Behaviour> arrowManager;  // the hero's arrow, at a gym or club exit
    Vector3 position;             // the last car position written at a house exit

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GuideText>& m);
    void OnTriggerEnter(Collider& other) override;

    void FadeIn();
    void FadeOut();

private:
    void HeroEnters(GameObject& hero);
    void VehicleEnters(GameObject& vehicle, Rigidbody* vehicleBody);
    void OpenDialogue(GameObject& hero);
    void DisableOwnTrigger();
    void ActivateNextPoints();
    Transform* FirstNextPoint() const;
    void AimArrow(Behaviour* arrow);
    void PlaceHero(bool withRotation, const std::vector<Ref<Transform>>& at);
    void FreezeCars(bool frozen);
    void SetZones(std::initializer_list<int> zones, bool shown);
};
