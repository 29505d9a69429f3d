#pragma once
// The "Menu" scene's stand-in until the main menu is built: its Play button goes back into the city
// (with the hero chosen last), HERO and ROBOT pick the hero first as the selection screen will, and,
// on a desktop, its Quit button ends the game, so the HUD's "Main Menu" never leads to a screen
// without a way on. Bound to the buttons in content/scenes/menu.json; the real menu replaces
// the scene, and this behaviour goes with it.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

class MenuPlaceholder : public Behaviour {
    GP_OBJECT(MenuPlaceholder, Behaviour)
public:
    static inline const char* kCityScene = "Gameplay Openworld";

    Ref<GameObject> quitButton;  // hidden where a game does not quit itself (phones)

    void Start() override;
    void Play();
    // Plays the city as the hero of that index (0 the hero, 1 the robot: the city's hero order).
    void PlayAs(int character);
    void Quit();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MenuPlaceholder>& m);
};
