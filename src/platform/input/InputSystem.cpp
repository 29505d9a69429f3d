/*
 * Applies the frame's input first, then hands the enabled touch controllers the pointers pressed
 * in it.
 */
#include "platform/input/InputSystem.h"

#include <vector>

#include "platform/input/Input.h"
#include "platform/input/TouchController.h"

void InputSystem::BeginFrame() {
    Input::BeginFrame();
    const auto controllers = TouchController::all();
    if (controllers.empty()) return;
    std::vector<Vector2> pointers;
    if (Input::GetKey(KeyCode::Mouse0))
        pointers.push_back({Input::mousePosition().x, Input::mousePosition().y});
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) pointers.push_back(t.position);
    }
    // Process runs with an empty list too, so a controller also learns that nothing is pressed, as
    // during a modal.
    for (TouchController* c : controllers)
        if (c->isActiveAndEnabled()) c->Process(pointers);
}
