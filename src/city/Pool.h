#pragma once
// Deadly water: a trigger volume that ends the run when the hero walks in (a collider tagged
// "Player") or drives in (a collider tagged "Vehicle", "P_Vehicle" or "vehicle_collider" whose
// object's traffic driver has the hero at the wheel, vehicleStatus Player). An empty or AI-driven
// vehicle sinks without consequence.
#include "platform/core/Engine.h"
#include "platform/math/Math.h"

class Material;
class TrafficDriver;
template <class C>
class MethodTable;

class Pool : public Behaviour {
    GP_OBJECT(Pool, Behaviour)
public:
    bool defaultFog = false;  // the scene's fog switch when the water was created
    // The look under water; kept for the scene's data, no code reads them.
    Ref<Material> noSkybox;
    Color defaultFogColor = Color::white();
    float defaultFogDensity = 0;
    Ref<Material> defaultSkybox;
    // The traffic driver of the last vehicle that entered.
    Ref<TrafficDriver> trafficDriver;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<Pool>& m);
    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};
