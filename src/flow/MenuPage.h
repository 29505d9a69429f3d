#pragma once
// A page of the menu that scene bindings switch on and off (the mode page, the level lists, the
// selection screen, ...), with the camera spot the menu's backdrop glides to while it shows.
// `page` is the object switched, its own object when unset; a page that is its own object aims the
// camera whenever it comes on, by whatever switched it on (MainMenu's table, a list's back button).
#include "platform/core/Engine.h"

class MainMenuCamera;
class Transform;
template <class C>
class MethodTable;

class MenuPage : public Behaviour {
    GP_OBJECT(MenuPage, Behaviour)
public:
    Ref<GameObject> page;
    Ref<Transform> cameraSpot;
    Ref<MainMenuCamera> menuCamera;

    void OnEnable() override;
    void Show();
    void Hide();
    // Points the menu camera at this page's spot while the page shows (a hidden page leaves it).
    void AimCamera();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MenuPage>& m);

private:
    GameObject& Page();
};
