#include "flow/LevelSelection.h"

#include "state/PendingClasses.h"

namespace LevelSelectionCalls {
std::optional<int> LastLevel(int mode) {
    const PendingMember count = mode == 1   ? PendingMember::LevelSelectionTotalChaseLevel
                                : mode == 3 ? PendingMember::LevelSelectionTotalShootingLevel
                                            : PendingMember::LevelSelectionTotalStuntLevel;
    Behaviour* list = Pending::SceneInstance(count);
    return list ? Pending::GetInt(*list, count) : std::nullopt;
}
}  // namespace LevelSelectionCalls
