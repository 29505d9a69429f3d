#pragma once
// The side scenes' pause, resume, restart and home, from the touch-input package's buttons "Pause",
// "Resume", "Restart" and "Home" each frame, or from scene buttons through Paused / Resume / ReStart /
// Home. Pausing only shows the pause dialogue (time runs on); restarting reloads "FreeCashMode";
// home loads the menu (build index 1).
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
