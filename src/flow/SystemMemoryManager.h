#pragma once
// Picks the graphics quality for the machine on start, by its memory: more than 2048 MB high (2),
// more than 1500 MB middle (1), else low (0), applied with the expensive changes. A machine whose
// memory cannot be read counts as 0 MB (the platform has said why in one error line), so it
// starts low. The main menu replaces the level afterwards with the stored one and then middle.
#include "platform/core/Component.h"

class SystemMemoryManager : public Behaviour {
    GP_OBJECT(SystemMemoryManager, Behaviour)
public:
    static int QualityForMemory(int megabytes);
    void Start() override;
};
