#pragma once
// The side scenes' pause, resume, restart and home, from the touch-input package's buttons "Pause",
// "Resume", "Restart" and "Home" each frame, or from scene buttons through Paused / Resume / ReStart /
// Home. Pausing shows the pause dialogue and holds the play (isPause: the camera, the aim and the
// guns stop, so a click on the dialogue fires no round) while time runs on; resuming hides it and
// lets play go on. Restarting reloads "FreeCashMode"; home loads the menu (build index 1); both let go
// of the pause, so the next scene does not start held.
#include <string>

#include "platform/core/Component.h"

class UIController : public Behaviour {
    GP_OBJECT(UIController, Behaviour)
public:
    static constexpr int kMenuScene = 1;
    static inline const std::string kRestartScene = "FreeCashMode";

    Ref<GameObject> pauseDialogue;

    void Update() override;
    void Paused();
    void Resume();
    void ReStart();
    void Home();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<UIController>& m);
};
