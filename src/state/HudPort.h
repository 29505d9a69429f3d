#pragma once
// What the game's lower folders (state, audio, ads, player) tell the HUD without including it. The HUD
// registers itself on Awake and clears the registration on OnDestroy; without a HUD (a menu scene,
// a test) Current() is null and the callers skip their step.
#include "platform/core/Component.h"

class HudPort {
public:
    // The registered HUD while its behaviour lives; null otherwise.
    static HudPort* Current();
    // The latest registration wins (one HUD per scene).
    static void Register(Behaviour& owner, HudPort& port);
    // Clears the registration if it is this port's.
    static void Clear(HudPort& port);

    // A rewarded video paid the rounds: the out-of-ammunition panel goes away.
    virtual void HideAmmoOutPanel() = 0;
    // The car radio switched to this track.
    virtual void RadioTrackChanged(int track) = 0;
    // A touch kick with the kick budget spent: the "no kicks left" panel.
    virtual void ShowKicksPanel() = 0;

protected:
    ~HudPort() = default;
};
