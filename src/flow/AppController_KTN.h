#pragma once
// Conversions between the 1280 x 720 layout the screens are drawn at and the real screen, and two
// helpers that switch groups of objects. Static only; nothing to put on an object.
//
//   getMWidth(w)  = w * 100 / 1280 / 100 * screen width      (layout -> screen pixels)
//   getMHeight(h) = h * 100 / 720 / 100 * screen height
//   getRWidth(w)  = w * 100 / screen width / 100 * 1280      (screen pixels -> layout)
//   getRHeight(h) = h * 100 / screen height / 100 * 720
//
// Each in single precision, in exactly that order of operations, so layouts computed with them
// land on the same pixels everywhere.
//
// CollidersOff switches the collider of each object: this game's layouts carry the ordinary
// (3D) colliders, there is no separate 2D physics.
#include <vector>

#include "platform/core/Object.h"

class GameObject;

class AppController_KTN {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;

    static float getMWidth(float pWidth);
    static float getMHeight(float pHeight);
    static float getRWidth(float pWidth);
    static float getRHeight(float pHeight);

    static void ButtonsOff(const std::vector<Ref<GameObject>>& offButton, bool trueOrFalse);
    static void CollidersOff(const std::vector<Ref<GameObject>>& offCollider, bool trueOrFalse);
};
