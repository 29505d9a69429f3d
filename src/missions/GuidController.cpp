/*
 * Types a list of sentences into a label one character at a time and steps through them by button.
 * ShowText and ContinueButton both go through StartTyping, which checks turn and starts the Type
 * coroutine; when Type finishes it swaps the skip button for the continue button. They share turn,
 * isSkip and the coroutine handle. CloseDialogue sets turn back to 0, and ShowText relies on that
 * to open at the first sentence.
 */
#include "missions/GuidController.h"

#include "missions/TypedText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "state/GlobalConstant.h"

GP_REGISTER(GuidController)

namespace {
constexpr float kCharacterSeconds = 0.01f;
constexpr float kAdPlacementSeconds = 5.0f;  // how long the first continue shows the ad placement

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void GuidController::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("sentenceList", sentenceList);
    f("sentence", sentence);
    f("turn", turn);
    f("guidPannel", guidPannel);
    f("mainControl", mainControl);
    f("player", player);
    f("btnContinue", btnContinue);
    f("btnSkip", btnSkip);
    f("adscallerpanel", adscallerpanel);
    f("isSkip", isSkip);
}

void GuidController::VisitMethods(MethodTable<GuidController>& m) {
    m("ShowText", &GuidController::ShowText);
    m("ContinueButton", &GuidController::ContinueButton);
    m("skipBtn", &GuidController::skipBtn);
    m("ExitButton", &GuidController::ExitButton);
    m("AdscallerFalse", &GuidController::AdscallerFalse);
}

void GuidController::Start() { player = GameObject::FindWithTag("Player"); }

void GuidController::ShowText() {
    SetActive(guidPannel, true);
    SetActive(mainControl, false);
    StartTyping();
}

void GuidController::ContinueButton() {
    SetActive(btnContinue, false);
    // With three sentences the first two continues make turn 1 and 2 and type again; the next
    // makes it 3, which closes the dialogue. A list of one closes on the first continue, without
    // the ad placement.
    ++turn;
    if (turn < static_cast<int>(sentenceList.size())) {
        if (sentence) sentence->text.clear();
        StartTyping();
        SetActive(btnSkip, true);
        if (turn == 1) {
            SetActive(adscallerpanel, true);
            Invoke("AdscallerFalse", kAdPlacementSeconds, [this] { AdscallerFalse(); });
        }
        return;
    }
    CloseDialogue();
}

void GuidController::skipBtn() { isSkip = true; }

void GuidController::ExitButton() {
    SetActive(guidPannel, false);
    SetActive(mainControl, true);
}

void GuidController::AdscallerFalse() { SetActive(adscallerpanel, false); }

void GuidController::StartTyping() {
    if (turn < 0 || turn >= static_cast<int>(sentenceList.size())) {
        // ShowText has already switched the panel on and the controls off, so an empty list (turn
        // 0, size 0) has to go through CloseDialogue to undo that.
        Debug::LogError("GuidController on '", gameObject().name, "': no sentence ", turn, " (the list has ",
                        sentenceList.size(), "); closing the dialogue");
        CloseDialogue();
        return;
    }
    if (typingRoutine_) StopCoroutine(typingRoutine_);
    typingRoutine_ = StartCoroutine(Type(sentenceList[turn]));
}

void GuidController::CloseDialogue() {
    if (typingRoutine_) StopCoroutine(typingRoutine_);
    typingRoutine_ = {};
    SetActive(mainControl, true);
    SetActive(guidPannel, false);
    if (player)
        if (auto* body = player->GetComponent<Rigidbody>()) body->isKinematic = false;
    GlobalConstant::isguide = false;
    turn = 0;
}

// The text is taken by value: the coroutine keeps its own copy across its waits, even if
// sentenceList is replaced meanwhile.
Routine GuidController::Type(std::string text) {
    // A skip belongs to the sentence it was pressed on: one that came after the last character
    // would otherwise show the next sentence whole.
    isSkip = false;
    if (sentence) sentence->text.clear();
    for (size_t at = 0; at < text.size();) {
        if (isSkip) {
            isSkip = false;
            if (sentence) sentence->text = text;
            break;
        }
        // The length is in bytes: a two-byte accented letter moves at by 2 but costs a single
        // wait.
        const size_t length = TypedText::CharacterLength(text, at);
        if (sentence) sentence->text.append(text, at, length);
        at += length;
        co_await Seconds{kCharacterSeconds};
    }
    // Cleared so that StartTyping does not try to stop a routine that has already ended.
    typingRoutine_ = {};
    SetActive(btnSkip, false);
    SetActive(btnContinue, true);
}
