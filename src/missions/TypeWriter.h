#pragma once
// A label that types itself: on creation it takes its own text as `story`, clears it and writes it
// back one character (one whole UTF-8 sequence) every 0.06 s of game time.
#include <string>

#include "platform/core/Engine.h"

class Text;

class TypeWriter : public Behaviour {
    GP_OBJECT(TypeWriter, Behaviour)
public:
    Ref<Text> txt;  // without one, the label on this object
    std::string story;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;

private:
    Routine PlayText();
};
