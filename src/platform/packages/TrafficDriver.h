#pragma once
// The driver of one vehicle of the city. By `vehicleStatus`:
//   EmptyOff, EmptyOn  parked: no throttle, brakes on;
//   AI                 drives its lane along the road nodes while AIActive;
//   Player             the hero drives: the driving controller takes the vehicle input manager's inputs;
//   ChasePlayer        steers toward the hero and tries to ram him.
// Lane following: the driver aims at `nextNode`'s point on its lane (`lane`, WayMove) and takes the
// following node when within nodeReachDistance, slowing for bends. A car whose road ends turns
// around onto the other lane unless `oneWay` (set when it starts on a node marked "OnWay"). A ray
// ahead (rayOffset, on obstacleMask) finds anything in the way: `AIBrake` is raised, the car stops
// behind it and sounds the horn after hornDelay seconds; the ray clearing lowers AIBrake. Of the
// trigger volumes on the way only people count (layer 15: the city's walkers are trigger capsules
// while alive, which the hero and cars pass through, but a driver still stops for them).
// A car that pushes on without moving for stuckTime seconds backs away for reverseTime, steering
// the other way, then goes on (aiState "Reverse"). `forwardSpeed` is the cruising speed (km/h) and
// `currentFwdSpeed` its working copy, which the game may change. The gear, speed, RPM and power shift of the
// vehicle are read here for the HUD.
//
// The game adds damage, effects and contacts with its own behaviour on the same object, running
// before this one (execution order below -10); it may clear AIActive to stop the driving.
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/packages/RoadNode.h"

// Who drives a vehicle (values fixed: scene data names them).
enum class VehicleStatus { EmptyOff = 0, EmptyOn = 1, AI = 2, Player = 3, ChasePlayer = 4 };
GP_ENUM(VehicleStatus, EmptyOff, EmptyOn, AI, Player, ChasePlayer)

class VehicleController;
class BikeController;
class AudioSource;

class TrafficDriver : public Behaviour {
    GP_OBJECT(TrafficDriver, Behaviour)
public:
    VehicleStatus vehicleStatus = VehicleStatus::AI;
    bool isBike = false;
    WayMove lane = WayMove::Right;
    std::string aiState = "NextPoint";  // NextPoint, Brake, TurnAround, EndOfRoad, Chase, Parked, Player
    Ref<RoadNode> currentNode;
    Ref<RoadNode> nextNode;
    bool oneWay = false;
    bool AIActive = false;
    bool AIBrake = false;
    bool isAutoCar = false;
    float forwardSpeed = 40;     // km/h
    float currentFwdSpeed = 0;   // km/h, set from forwardSpeed on start
    float cornerSpeed = 22;      // km/h through a bend of 60 degrees or more
    float turnAroundSpeed = 12;  // km/h turning round at the end of a road
    float nodeReachDistance = 7;
    Ref<Transform> player;
    Ref<GameObject> playerObj;
    Ref<GameObject> LastCamera;

    Ref<VehicleController> carControl;
    Ref<BikeController> bikeControl;
    Ref<AudioSource> hornSound;
    float hornDelay = 1.5f;
    LayerMask obstacleMask = (1 << 10) | (1 << 15) | (1 << 16);
    Vector3 rayOffset{0, 0.8f, 2.4f};  // local start of the ray ahead, in front of the bumper
    float brakeDistance = 5;           // ray length at rest; grows with speed
    float chaseStopDistance = 6;
    float stuckTime = 3;
    float reverseTime = 1.5f;

    // What the HUD shows of the vehicle.
    int currentGear() const;
    bool automaticGear() const;
    bool neutralGear() const;
    float speed() const;
    float engineRPM() const;
    float powerShift() const;

    // Puts the car on `node`'s lane point facing the way it will drive.
    void PlaceOn(RoadNode* node, WayMove onLane);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<TrafficDriver>& m);
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void SetInputs(float accel, float steer, bool brake, bool boost);
    void DriveLane(float dt);
    void Chase();
    float SteerToward(const Vector3& point) const;
    bool ObstacleAhead();
    void Advance();
    void Horn(float dt);
    // Backs away after stuckTime seconds of throttle without moving (wedged against a wall or a
    // car the ray does not see); true while it does.
    bool Unstick(float dt, float accel, float steer);
    float hornTimer_ = 0;
    float stuckTimer_ = 0;
    float reverseTimer_ = 0;
    float reverseSteer_ = 0;
};
