#pragma once
// One car's entry in a race (racing mode, Mode 4): the checkpoints it has passed in order, its
// distance to its next target, its place (written by PositionManager) and, for a rival, the place
// on the label over the car ("1st", "2nd", "3rd", "4th", ... "11th"); the player's place goes to the
// shared playerRank.
//
// Checkpoints are triggers tagged `tagNode` carrying a NodeCounter. The player's car raises the
// shared isWorngWay on touching an earlier checkpoint or skipping more than ten at once (a number
// 11 or more above the last one), and the next checkpoint in order clears it. A rival simply counts
// whatever it touches until it has finished.
//
// The finish (a trigger tagged `tagFinishPoint`) wins the run for the player only on the right way
// and with more than 100 checkpoints counted (a lap short of that changes nothing); there the follow
// camera gives way to the driver's last camera and the car is slowed (drag 1). A rival, or the player
// on the wrong way, is stopped there instead: driver off, label off, drag 3.
//
// Outside racing mode the entry does no per-frame work (it switches itself off on start; contacts
// still count).
#include <string>

#include "platform/core/Component.h"

class NodeCounter;
class Rigidbody;
class Text;
class TrafficDriver;

class InfoItem : public Behaviour {
    GP_OBJECT(InfoItem, Behaviour)
public:
    static constexpr int kRacingMode = 4;
    static constexpr int kMaxSkip = 10;             // checkpoints the player may skip at once
    static constexpr int kFinishCheckPoints = 100;  // the player needs more than this to win
    static constexpr float kWinnerDrag = 1;
    static constexpr float kStoppedDrag = 3;

    Ref<Transform> target;  // the next road node to drive to
    int postionItem = 0;    // place, 1 = first (PositionManager)
    Ref<Text> ShowInfoText;
    int tempPostionItem = 0;
    bool isPlayer = false;
    Ref<Transform> nextNode;  // when set, `target` follows the checkpoints' road nodes
    std::string tagNode = "Node";
    std::string tagFinishPoint = "finishPoint";
    int crossCheckPointCounter = 0;
    Ref<NodeCounter> nodeCounter;
    Ref<TrafficDriver> aiDriver;  // the car's driver (this object's when not set)
    Ref<Rigidbody> vehicleRigidbody;
    bool isFinishedCross = false;
    float distance = 0;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // "1st", "2nd", "3rd", then "4th", "11th", "12th", "13th", "21th": only 1, 2 and 3 have their
    // own endings.
    static std::string PlaceText(int place);

    void VisitFields(FieldVisitor& f) override;

private:
    void PassCheckPoint(NodeCounter& checkPoint);
    void CrossFinish();
    void StopCar(float drag);
};
