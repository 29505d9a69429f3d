#pragma once
// A race's start: counts 3-2-1 on `CounterText` one second apart (the first "3" is the scene's
// text), then starts the race: the rivals' traffic drivers come on and the label reads "GO"; half
// a second later the start sound plays, the label goes and the player's car (the bootstrap's
// RaceBody: the car the hero sits in, held kinematic on the grid) is let go.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class AudioSource;
class Text;
class TrafficDriver;

class RaceStartCounter : public Behaviour {
    GP_OBJECT(RaceStartCounter, Behaviour)
public:
    static constexpr float kGoDelay = 0.5f;  // seconds from "GO" to the player's release

    Ref<Text> CounterText;
    std::vector<Ref<TrafficDriver>> aiCars;  // the rivals, switched off until the start
    float timeCounter = 3;
    Ref<AudioSource> goSound;

    void Start() override;
    // Counts `seconds` whole seconds down on the label, then starts the race.
    Routine Countdown(float seconds);
    void StartGame();
    void Go();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<RaceStartCounter>& m);
};
