/*
 * Registers Quit by name so that a control can call it, and forwards it to the application.
 */
#include "flow/ApplicationManager.h"

#include "platform/core/Reflect.h"
#include "platform/device/Application.h"

GP_REGISTER(ApplicationManager)

void ApplicationManager::VisitMethods(MethodTable<ApplicationManager>& m) {
    m("Quit", &ApplicationManager::Quit);
}

void ApplicationManager::Quit() { Application::Quit(); }
