#pragma once
// The first-person kit's pause, beside the player's FirstPersonBody: the pause press (Escape, a
// controller's start) opens `pausePanel` and stops time; the next press, or Resume (its button),
// closes it and lets time run again. BackToMenu (a panel's button) lets time run and opens build
// scene `menuScene`.
//
// While paused, and while any object of `overlays` is active (an end-of-game panel the game
// shows), the body is held: it stands still, the look frees the cursor for the panel's buttons,
// and the gun stays quiet. The pause does not open over an overlay.
#include <vector>

#include "platform/core/Engine.h"

class FirstPersonBody;
template <class C>
class MethodTable;

class FirstPersonPause : public Behaviour {
    GP_OBJECT(FirstPersonPause, Behaviour)
public:
    Ref<GameObject> pausePanel;
    std::vector<Ref<GameObject>> overlays;
    int menuScene = 1;

    bool isPaused = false;

    void Pause();
    void Resume();
    void BackToMenu();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<FirstPersonPause>& m);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool OverlayShown() const;
    Ref<FirstPersonBody> body_;
};
