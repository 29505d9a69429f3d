#pragma once
// The race's ranking, every frame: the entries that still exist are ordered by checkpoints passed
// (more first), then by distance to their next target (nearer first); entries equal on both keep
// the order they had the frame before. Each entry's postionItem becomes its place from 1.
//
// Both sorts are stable: the distance sort first, then the checkpoint sort, so the checkpoint count
// decides, the distance breaks its ties, and full ties stay where they were.
//
// On start the player's entry (the bootstrap's racing-mode handler) joins the rivals set in the scene.
#include <vector>

#include "platform/core/Component.h"

class InfoItem;

class PositionManager : public Behaviour {
    GP_OBJECT(PositionManager, Behaviour)
public:
    std::vector<Ref<InfoItem>> allBalls;  // the race entries, in ranking order after each frame
    std::vector<int> indexList;           // their places: 1, 2, 3, ...

    void Start() override;
    void Update() override;
    // One ranking pass (what each frame does).
    void Rank();

    void VisitFields(FieldVisitor& f) override;
};
