#pragma once
// The input state the game reads: keys, named buttons, named axes and the mouse position.
//
// Sources (the scenario runner now; window, game controllers and touch zones later) feed changes
// with SetKey / SetButton / SetAxis / SetMousePosition at any time. Changes take effect at the start
// of the next frame (InputSystem::BeginFrame calls Input::BeginFrame), so every behaviour of a frame
// sees the same state. A key or button changes at most once a frame: a press and a release fed
// before the same frame (a tap) give GetKeyDown in one frame and GetKeyUp in the next, and the key
// is held in between. Axes and the mouse take the last value fed before the frame and keep it until
// fed again.
#include <string>
#include <string_view>

#include "platform/input/KeyCode.h"
#include "platform/math/Math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, origin bottom-left
    Vector2 deltaPosition;  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);

    // -1..1 for sticks and keyboard axes; mouse axes are deltas. 0 for names never fed.
    static float GetAxis(std::string_view name);
    // Without smoothing. The same as GetAxis until keyboard axes get their ramp.
    static float GetAxisRaw(std::string_view name);

    static Vector3 mousePosition();  // pixels, origin bottom-left, z = 0

    // Touches of this frame, in the order the fingers went down. A touch reads Began in its first
    // frame and Ended in the frame after the finger left (then it is gone).
    static int touchCount();
    static Touch GetTouch(int index);

    // Feeding; applied at the start of the next frame.
    static void SetKey(KeyCode key, bool down);
    static void SetButton(std::string_view name, bool down);
    static void SetAxis(std::string_view name, float value);
    static void SetMousePosition(const Vector3& position);
    static void SetTouch(int fingerId, const Vector2& position, bool down);

    // Applies the fed changes (see above). Called once a frame by InputSystem.
    static void BeginFrame();
    // Releases everything and drops pending changes, without down/up edges (new run, lost focus).
    // Also ends a modal.
    static void Reset();

    // A platform screen over the whole game (an ad, which a phone shows in a window of its own)
    // takes the input while it is up: the game reads no keys, buttons, axes or touches (the mouse
    // position stays), so nothing under the screen reacts; the screen reads through Modal. The
    // state itself is kept, so a key still held when the screen goes reads held again, without a
    // down edge.
    static void SetModal(bool on);
    static bool modal();
    struct Modal {
        static bool GetKeyDown(KeyCode key);
        static bool GetButtonDown(std::string_view name);
        static int touchCount();
        static Touch GetTouch(int index);
    };
};
