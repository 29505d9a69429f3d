/*
 * Switches a menu page on or off and hands its camera spot to the menu camera. Show and OnEnable
 * both end in AimCamera, which decides whether the page may take the camera.
 */
#include "flow/MenuPage.h"

#include "flow/MainMenuCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"

GP_REGISTER(MenuPage)

void MenuPage::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("page", page);
    f("cameraSpot", cameraSpot);
    f("menuCamera", menuCamera);
}

void MenuPage::VisitMethods(MethodTable<MenuPage>& m) {
    m("Show", &MenuPage::Show);
    m("Hide", &MenuPage::Hide);
    m("AimCamera", &MenuPage::AimCamera);
}

GameObject& MenuPage::Page() { return page ? *page : gameObject(); }

void MenuPage::OnEnable() {
    // With a separate `page`, enabling this component says nothing about that page, so the camera
    // is left alone.
    if (!page || page.get() == &gameObject()) AimCamera();
}

void MenuPage::Show() {
    // Activation comes first because AimCamera ignores a page that is not active in the hierarchy.
    Page().SetActive(true);
    AimCamera();
}

void MenuPage::Hide() { Page().SetActive(false); }

void MenuPage::AimCamera() {
    if (menuCamera && cameraSpot && Page().activeInHierarchy()) menuCamera->target = cameraSpot;
}
