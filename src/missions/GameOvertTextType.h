#pragma once
// The game-over text: types itself as TypeWriter does, one character every 0.2 s, and reloads the
// current scene 2 s after the last character (LoadLevel); an empty text reloads 2 s after creation.
#include <string>

#include "platform/core/Engine.h"

class Text;
template <class C>
class MethodTable;

class GameOvertTextType : public Behaviour {
    GP_OBJECT(GameOvertTextType, Behaviour)
public:
    Ref<Text> txt;  // without one, the label on this object
    std::string story;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GameOvertTextType>& m);
    void Awake() override;

    void LoadLevel();

private:
    Routine PlayText();
};
