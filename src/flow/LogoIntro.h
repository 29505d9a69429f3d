#pragma once
// The start video: the game's logo animation, played once at launch before the main menu.
//
// Over `revealSeconds` the 3D `logo` grows from `fromScale` times its scene scale to its scene
// scale while it turns `turnDegrees` about its upright axis, easing out, and every graphic of
// `fadeIn` (the title and its line) fades in from transparent. `outroSeconds` before `sceneSwitch`
// opens the menu, the full-screen `cover` fades from transparent to opaque, so the cut to the
// menu comes out of black.
//
// A desktop player expects to skip a start video: with `skippable`, any key, mouse button,
// controller button or touch switches to the menu at once (through `sceneSwitch`, so it is the
// same switch the timer makes).
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

class Graphic;
class SceneSwitch_GP;

class LogoIntro : public Behaviour {
    GP_OBJECT(LogoIntro, Behaviour)
public:
    Ref<Transform> logo;
    std::vector<Ref<Graphic>> fadeIn;
    Ref<Graphic> cover;
    Ref<SceneSwitch_GP> sceneSwitch;
    float revealSeconds = 3.0f;
    float outroSeconds = 0.5f;
    float fromScale = 0.05f;
    float turnDegrees = 180.0f;
    bool skippable = true;

    void Start() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;

    // How far the reveal is at `seconds` in, eased out: 0 at the start, 1 from revealSeconds on.
    float Reveal(float seconds) const;
    bool skipped() const { return skipped_; }

private:
    void Pose(float reveal);
    float elapsed_ = 0;
    bool outro_ = false, skipped_ = false;
    Vector3 scale_{1, 1, 1};
    Quaternion rotation_;
};
