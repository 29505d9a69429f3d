#pragma once
// The full-screen white fader over the gameplay HUD. On start the screen clears (FadeOut);
// FadeIn turns it white within 30 frames' time and clears it again 3 s later.
//
//   FadeOut  whiteScreen's alpha to 0 over 5 s of game time
//   FadeIn   whiteScreen's alpha to 1 over 30 x the current frame time; FadeOut after 3 s
//
// Both follow the game's time scale, so a paused game holds the fade where it is. Without a
// whiteScreen they do nothing beyond the delayed call.
#include "platform/core/Engine.h"

class Image;
template <class C>
class MethodTable;

class FadeInFadeOut : public Behaviour {
    GP_OBJECT(FadeInFadeOut, Behaviour)
public:
    Ref<Image> whiteScreen;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<FadeInFadeOut>& m);
    void Start() override;

    void FadeIn();
    void FadeOut();
};
