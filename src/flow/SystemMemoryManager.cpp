/*
 * Maps the machine's memory to one of three quality levels and applies it at start.
 */
#include "flow/SystemMemoryManager.h"

#include "platform/core/Reflect.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"

GP_REGISTER(SystemMemoryManager)

namespace {
constexpr int kHighAbove = 2048;  // MB
constexpr int kMiddleAbove = 1500;
}  // namespace

// Both limits are exclusive: 2049 gives 2, 2048 gives 1, 1501 gives 1 and 1500 gives 0.
int SystemMemoryManager::QualityForMemory(int megabytes) {
    if (megabytes > kHighAbove) return 2;
    if (megabytes > kMiddleAbove) return 1;
    return 0;
}

void SystemMemoryManager::Start() {
    QualitySettings::SetQualityLevel(QualityForMemory(SystemInfo::systemMemorySize()), true);
}
