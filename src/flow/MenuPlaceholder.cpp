#include "flow/MenuPlaceholder.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/Cursor.h"
#include "state/Data.h"

GP_REGISTER(MenuPlaceholder)

void MenuPlaceholder::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("quitButton", quitButton);
}

void MenuPlaceholder::VisitMethods(MethodTable<MenuPlaceholder>& m) {
    m("Play", &MenuPlaceholder::Play);
    m("PlayAs", &MenuPlaceholder::PlayAs);
    m("Quit", &MenuPlaceholder::Quit);
}

void MenuPlaceholder::Start() {
    // A menu is worked with a free, visible cursor, whatever the scene before it left behind; and
    // a game left paused does not stay paused here.
    Cursor::lockState = CursorLockMode::None;
    Cursor::visible = true;
    Time::timeScale = 1;
    if (quitButton) quitButton->SetActive(!Application::isMobilePlatform());
}

void MenuPlaceholder::Play() { SceneManager::LoadScene(kCityScene); }

void MenuPlaceholder::PlayAs(int character) {
    Data::SetSelectedCharacter(character);
    Play();
}

void MenuPlaceholder::Quit() {
    Debug::Log("Quit from the menu");
    PlayerPrefs::Save();
    Application::Quit();
}
