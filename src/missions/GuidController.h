#pragma once
// The dialogue panel of the guide points: types one sentence of `sentenceList` at a time into
// `sentence` and offers skip while it types, continue once it is written.
//
//   ShowText        panel on, the normal HUD controls off, types sentenceList[turn]
//   skipBtn         the sentence being typed is shown whole at once (at the next character); a
//                   press after its last character is forgotten when the next one starts
//   ContinueButton  the next sentence; the first continue also shows the ad placement object for
//                   5 s (AdscallerFalse); past the last one the panel closes and the hero is let
//                   go (body dynamic again, isguide clear, turn back to 0)
//   ExitButton      closes the panel only (isguide and turn stay)
//
// Typing appends one character (a whole UTF-8 sequence, so accented letters never show half) every
// 0.01 s of game time. Only one sentence types at a time: starting another ends the one before.
// A sentence index outside the list (an empty list from the scene) is reported and closes the
// dialogue as the last continue does, so the hero is never left frozen.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class Text;
template <class C>
class MethodTable;

class GuidController : public Behaviour {
    GP_OBJECT(GuidController, Behaviour)
public:
    // Scene data (sentenceList is replaced by the point that opens the dialogue).
    std::vector<std::string> sentenceList;
    Ref<Text> sentence;
    int turn = 0;
    Ref<GameObject> guidPannel;
    Ref<GameObject> mainControl;
    Ref<GameObject> btnContinue;
    Ref<GameObject> btnSkip;
    Ref<GameObject> adscallerpanel;
    bool isSkip = false;

    // Run time: the object tagged "Player", found on start.
    Ref<GameObject> player;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GuidController>& m);
    void Start() override;

    void ShowText();
    void ContinueButton();
    void skipBtn();
    void ExitButton();
    void AdscallerFalse();

private:
    void StartTyping();
    void CloseDialogue();
    Routine Type(std::string text);

    RoutineHandle typingRoutine_{};
};
