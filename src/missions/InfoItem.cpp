/*
 * Trigger contacts drive the race state here. A checkpoint contact updates the counter, the shared
 * wrong-way flag and the next target; a finish contact reads that counter and flag to choose
 * between a win and a stop, both of which slow the car through StopCar. Start fills in missing
 * references from the same object, and Update publishes the place and measures the distance to the
 * target.
 */
#include "missions/InfoItem.h"

#include "city/NodeCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/packages/RoadNode.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/packages/VehicleCamera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "state/GlobalConstant.h"

GP_REGISTER(InfoItem)

void InfoItem::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
    f("postionItem", postionItem);
    f("ShowInfoText", ShowInfoText);
    f("tempPostionItem", tempPostionItem);
    f("isPlayer", isPlayer);
    f("nextNode", nextNode);
    f("tagNode", tagNode);
    f("tagFinishPoint", tagFinishPoint);
    f("crossCheckPointCounter", crossCheckPointCounter);
    f("nodeCounter", nodeCounter);
    f("aiDriver", aiDriver);
    f("vehicleRigidbody", vehicleRigidbody);
    f("isFinishedCross", isFinishedCross);
    f("distance", distance);
}

std::string InfoItem::PlaceText(int place) {
    const char* ending = place == 1 ? "st" : place == 2 ? "nd" : place == 3 ? "rd" : "th";
    return std::to_string(place) + ending;
}

void InfoItem::Start() {
    if (!aiDriver) aiDriver = gameObject().GetComponent<TrafficDriver>();
    if (!vehicleRigidbody) vehicleRigidbody = gameObject().GetComponent<Rigidbody>();
    if (GlobalConstant::Mode != kRacingMode) SetEnabled(false);
}

void InfoItem::Update() {
    if (isPlayer) {
        GlobalConstant::playerRank = postionItem;
    } else if (postionItem != tempPostionItem) {
        // Holds the place last written to the label, so the text is rebuilt only when the place
        // changes.
        tempPostionItem = postionItem;
        if (ShowInfoText) ShowInfoText->text = PlaceText(postionItem);
    }
    // Without a target the last distance stays in place.
    if (target) distance = Vector3::Distance(transform().position(), target->position());
}

void InfoItem::OnTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    if (hit.CompareTag(tagNode)) {
        if (auto* checkPoint = hit.GetComponent<NodeCounter>())
            PassCheckPoint(*checkPoint);
        else
            Debug::LogError("InfoItem on '", gameObject().name, "': checkpoint '", hit.name, "' (tag ",
                            tagNode, ") has no NodeCounter; not counted");
    } else if (hit.CompareTag(tagFinishPoint)) {
        CrossFinish();
    }
}

void InfoItem::PassCheckPoint(NodeCounter& checkPoint) {
    nodeCounter = &checkPoint;
    const int number = checkPoint.CheckPointNum;
    if (isPlayer) {
        // With the counter at 20, numbers 20 to 30 are accepted; 19 or 31 raises the flag and
        // leaves the counter at 20, so the way back is still measured from there.
        if (number < crossCheckPointCounter || number > crossCheckPointCounter + kMaxSkip) {
            GlobalConstant::isWorngWay = true;
        } else {
            GlobalConstant::isWorngWay = false;
            crossCheckPointCounter = number;
        }
    } else if (!isFinishedCross) {
        crossCheckPointCounter = number;
    }
    // nextNode serves only as a switch here; the target comes from the touched checkpoint's own
    // node. If a link is missing, the old target stays.
    if (nextNode && checkPoint.node && checkPoint.node->nextNode)
        target = &checkPoint.node->nextNode->transform();
}

void InfoItem::CrossFinish() {
    if (isPlayer && !GlobalConstant::isWorngWay) {
        // A count of 100 returns with nothing changed; 101 wins.
        if (crossCheckPointCounter <= kFinishCheckPoints) return;
        if (VehicleCamera::Instance) VehicleCamera::Instance->gameObject().SetActive(false);
        if (aiDriver && aiDriver->LastCamera) aiDriver->LastCamera->SetActive(true);
        GlobalConstant::isGameSuccess = true;
        StopCar(kWinnerDrag);
        return;
    }
    // From here on PassCheckPoint leaves a rival's counter alone.
    isFinishedCross = true;
    if (ShowInfoText) ShowInfoText->SetEnabled(false);
    StopCar(kStoppedDrag);
}

void InfoItem::StopCar(float drag) {
    // The velocity is not touched, so the car rolls out against the drag instead of halting at
    // once.
    if (aiDriver) aiDriver->SetEnabled(false);
    if (vehicleRigidbody) vehicleRigidbody->drag = drag;
}
