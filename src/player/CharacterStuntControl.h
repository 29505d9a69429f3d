#pragma once
// Hooks of the stunt scenes' animation events and controls: each fires the animator trigger of its
// name on `anim`; Land also puts out `particle`; ActiveOther hands over to the `other` objects,
// switching them on and this behaviour's own object off.
#include <vector>

#include "platform/core/Engine.h"

class Animator;
template <class C>
class MethodTable;

class CharacterStuntControl : public Behaviour {
    GP_OBJECT(CharacterStuntControl, Behaviour)
public:
    Ref<Animator> anim;
    std::vector<Ref<GameObject>> other;
    Ref<GameObject> particle;

    void RightTurn();
    void RightTurnOff();
    void Land();
    void Idle();
    void Run();
    void ActiveOther();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<CharacterStuntControl>& m);

private:
    void Fire(const char* trigger);
};
