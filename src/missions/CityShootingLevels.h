#pragma once
// The free-cash scene's stand-in for its shooting levels: until that scene is built, the shooting
// levels of the menu's list are fights with the city's gangs. On start this opens the city in the
// background, Mode still 3, so the city's level set-up (LevelSetup) stages the chosen shooting level.
#include "platform/core/Component.h"

class CityShootingLevels : public Behaviour {
    GP_OBJECT(CityShootingLevels, Behaviour)
public:
    void Start() override;
};
