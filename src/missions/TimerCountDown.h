#pragma once
// A level's clock: on start it takes the level's time from the shared totalTime (the level set-up
// writes it), counts it down each frame on `timerText` as mm:ss, and ends the run once when it
// runs out (timeOut guards the single isGameOver).
//
// Seconds are rounded to the nearest whole, halves to the even neighbour, and a rounded 60 carries
// into the minutes (59.6 s reads 01:00). The frame the clock runs out can leave the time a little
// below zero; the label then reads 00:00 rather than the formula's -01:00.
#include <string>

#include "platform/core/Component.h"

class Text;

class TimerCountDown : public Behaviour {
    GP_OBJECT(TimerCountDown, Behaviour)
public:
    Ref<Text> timerText;
    float totalTime = 0;  // seconds left
    bool timeOut = false;

    void Start() override;
    void Update() override;
    // Writes `seconds` on the label.
    void UpdateLevelTimer(float seconds);
    // The label's text for `seconds` (negative times read with a minus sign: -0.2 gives -01:00).
    static std::string Format(float seconds);

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<TimerCountDown>& m);
};
