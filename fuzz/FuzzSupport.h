#pragma once
// What every fuzzer of the game's loaders shares: a quiet log (a broken input is reported, and the
// millions of lines are not worth printing), the game's own content as the content root (so a mutated
// scene that names a real prefab or asset loads it) and a settings store in memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/device/SettingsStore.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process, from LLVMFuzzerInitialize.
inline void Setup() {
    Debug::SetEcho(false);
    Assets::SetContentRoot(GP_CONTENT_DIR);
    SettingsStore::OpenGlobalInMemory();
}

}  // namespace fuzz
