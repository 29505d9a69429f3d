#pragma once
// Where a race begins in the open world: a trigger over the player's race car on the grid. The hero
// walking in is put straight into the driver's seat of the race car; driving the race car in (from
// wherever he took it) does as well. Either way the race starts: racing mode (Mode 4), the car back
// on its grid slot, the player's race entry running, and the bootstrap's CarBodyStatic holding the
// car there and showing the race HUD, whose countdown lets it go at "GO".
//
// One race per visit to the city: once started, the point's marker and trigger go. A hero driving
// any other vehicle in is not taken out of it (he gets out and walks in), one still getting into a
// vehicle is left to it, and nothing starts while the run is over or won.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

class CarComponents;
class InfoItem;

class RaceStartPoint : public Behaviour {
    GP_OBJECT(RaceStartPoint, Behaviour)
public:
    static constexpr int kRacingMode = 4;

    Ref<CarComponents> raceCar;  // the player's race car, parked on its grid slot
    Ref<InfoItem> playerEntry;   // its race entry (the race car's own when not set)
    Ref<GameObject> marker;      // what shows the point in the street and on the map

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // Starts the race now, as the hero's arrival does.
    void StartRace();
    bool started() const { return started_; }

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<RaceStartPoint>& m);

private:
    bool HeroArrives(Collider& other) const;

    bool started_ = false;
    Vector3 slotPosition_;  // the race car's grid slot, as the scene placed it
    Quaternion slotRotation_;
};
