#pragma once
// The 32 named layers and the layer collision matrix, from content/project.json (see Project.h).
#include <cstdint>
#include <string>

#include "platform/core/TypeInfo.h"

class Layers {
public:
    static void SetName(int layer, const std::string& name);
    static bool Collide(int a, int b);
    static void SetCollide(int a, int b, bool collide);
    static uint32_t CollisionMask(int layer);  // bit i set: collides with layer i
    static void ResetToDefaults();
};
