#pragma once
// A test panel for trying the end-of-run panels by hand: each button shows one panel over the
// game (hiding `gameOn`, the play screen), back closes them all again, and the last one goes to
// the main menu (build index 1).
#include "platform/core/Component.h"

template <class C>
class MethodTable;

class GamePlayTest_KTN : public Behaviour {
    GP_OBJECT(GamePlayTest_KTN, Behaviour)
public:
    static constexpr int kMenuBuildIndex = 1;

    Ref<GameObject> pasuePannel;
    Ref<GameObject> gameOverPannel;
    Ref<GameObject> gameSuccessPannel;
    Ref<GameObject> gameOn;

    void btnPause();
    void btnGameOver();
    void btnGameSuccess();
    void btnBack();
    void btnBackMainMenu();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GamePlayTest_KTN>& m);

private:
    void Show(const Ref<GameObject>& panel);
    void HidePanels();
};
