#pragma once
// The one entry point through which gameplay reports achievement progress by name. A process-wide
// singleton made on first use, with no scene object: it outlives scene loads, and each update finds
// the achievement list (AchievementManager) of the loaded scenes anew.
//
// Add stores the progress first, so an update without a list in the scene, or for a name the list
// does not hold, still counts; the rows follow when the list is next built. Such a name moves no
// row (the last row moved stays the one remembered).
//
// An achievement completes on the update that brings its progress exactly onto its target (its row
// shows the completed icon and the claim button, and notificationCount goes up by one). Progress
// that steps over the target completes it only when the list is next built. An update that adds
// nothing (a paused frame's 0 s of taxi driving) completes nothing: standing on the target is not
// reaching it again.
#include <string>

#include "missions/AchievementManager.h"

class AchievementUpdater {
public:
    static AchievementUpdater& Instance();

    void Add(const std::string& name, float progress);

    Ref<AchievementManager> achievementManager;  // found on each update
    int UpdatedItemIndex = 0;                    // the list index of the row the last update moved

private:
    AchievementUpdater() = default;
};
