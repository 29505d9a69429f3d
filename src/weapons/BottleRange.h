#pragma once
// A bottle range of the city: the bottles under it are the run's shooting challenge. On start, when
// the run has no target of its own (targetKill 0, as the bootstrap leaves it), the target becomes the
// number of its bottles, so the run is won with the range's last bottle rather than its first.
#include "platform/core/Engine.h"

class BottleRange : public Behaviour {
    GP_OBJECT(BottleRange, Behaviour)
public:
    int bottles = 0;  // counted on start

    void Start() override;
    void VisitFields(FieldVisitor& f) override;
};
