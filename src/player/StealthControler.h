#pragma once
// The take-down from behind. Walking (not sprinting) into the trigger volume on a person's back
// (tag "StealthBack") offers it: the take-down button shows, and the volume's person becomes the
// victim. Leaving that volume hides the button again; coming in at a sprint, or slowing down once
// inside, offers nothing until the volume is entered again. The hero is in a volume while any of
// his own volumes (body, fists, kicking foot) touches it: a fist swinging in and out of it while he
// stands there neither offers a take-down again nor takes the offer back.
//
// The button (or the take-down key, button "takeDown" of the input map, while it shows) starts it:
// the hero and the victim play their paired "Stealth" animation on one of the hold points, the
// hero's control is off, and the victim, with its own steering, gravity and body switched off, is
// held at that point of the hero's body each late frame. EndOFStealth, bound by an animation event
// to the end of the hero's take-down animation, gives the control back, lets the victim go and
// empties its health record (the person's own behaviour lets it die; GlobalConstant::isStealthAttack
// tells it the death was a take-down). Should the animation never get there (its state cut short),
// the take-down ends anyway a little after the animation's length.
#include <vector>

#include "platform/core/Engine.h"

class Animator;
template <class C>
class MethodTable;

class StealthControler : public Behaviour {
    GP_OBJECT(StealthControler, Behaviour)
public:
    // Scene data.
    Ref<GameObject> stealthBtn;             // the take-down button
    std::vector<Ref<Transform>> victamPos;  // one hold point on the hero per take-down variant
    Ref<Animator> anim;                     // the hero's animator (this object's when not set)

    // Run time.
    Ref<GameObject> victam;  // the victim's root object
    Ref<GameObject> colObj;  // the victim's back volume
    int blendIndex = 0;      // the variant
    bool isStealthStarted = false;

    void StealthBtnClick();
    void EndOFStealth();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<StealthControler>& m);
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void ShowButton(bool on);
    // How many of the hero's volumes (body, fists, foot) touch this back volume; 0 when none. The
    // hero enters a back volume when the first of them comes in and leaves it when the last goes.
    int& Touching(GameObject& volume);

    struct Touch {
        Ref<GameObject> volume;
        int count = 0;
    };
    std::vector<Touch> touching_;
};
