#pragma once
// A short sine clip made in memory, for tests that play sounds without content files.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

inline std::unique_ptr<AudioClip> TestTone(const char* name, float seconds, int rate = 8000) {
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(6000 * std::sin(i * 0.2));
    return AudioClip::Create(name, std::move(pcm), 1, rate);
}
