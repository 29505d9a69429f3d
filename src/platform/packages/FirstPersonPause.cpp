/*
 * Turns the pause press into a paused state, and combines that state with the overlays into the
 * body's held flag. Pause and Resume set the panel and the time scale together; Update takes the
 * press from the body and then sets the flag anew each frame.
 */
#include "platform/packages/FirstPersonPause.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/packages/FirstPersonBody.h"

// Before the body's readers, so a pause or an overlay holds the body in the frame it comes.
GP_REGISTER_ORDER(FirstPersonPause, -35)

void FirstPersonPause::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("pausePanel", pausePanel);
    f("overlays", overlays);
    f("menuScene", menuScene);
    f("isPaused", isPaused);
}

void FirstPersonPause::VisitMethods(MethodTable<FirstPersonPause>& m) {
    m("Pause", &FirstPersonPause::Pause);
    m("Resume", &FirstPersonPause::Resume);
    m("BackToMenu", &FirstPersonPause::BackToMenu);
}

void FirstPersonPause::Start() {
    body_ = GetComponent<FirstPersonBody>();
    if (!body_)
        Debug::LogError("FirstPersonPause on '", gameObject().name, "': no FirstPersonBody on the object");
    if (pausePanel) pausePanel->SetActive(false);
}

bool FirstPersonPause::OverlayShown() const {
    // Empty entries in the list are skipped.
    for (const Ref<GameObject>& o : overlays)
        if (o && o->activeInHierarchy()) return true;
    return false;
}

void FirstPersonPause::Pause() {
    if (isPaused || OverlayShown()) return;
    isPaused = true;
    if (pausePanel) pausePanel->SetActive(true);
    Time::timeScale = 0;
    if (body_) body_->SetHeld(true);
}

void FirstPersonPause::Resume() {
    if (!isPaused) return;
    isPaused = false;
    if (pausePanel) pausePanel->SetActive(false);
    // The body is released by the next Update, which still keeps it held if an overlay is showing.
    Time::timeScale = 1;
}

void FirstPersonPause::BackToMenu() {
    isPaused = false;
    Time::timeScale = 1;
    SceneManager::LoadScene(menuScene);
}

void FirstPersonPause::Update() {
    if (!body_) return;
    // The press is taken even when Pause refuses it under an overlay, so it cannot open the panel
    // later.
    if (body_->TakePause()) isPaused ? Resume() : Pause();
    body_->SetHeld(isPaused || OverlayShown());
}

void FirstPersonPause::OnDestroy() {
    // Leaving the scene paused (a load from elsewhere) must not leave the next one frozen.
    if (isPaused) Time::timeScale = 1;
}
