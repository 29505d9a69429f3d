#pragma once
// The one entry point through which gameplay reports achievement progress by name. A process-wide
// singleton made on first use, with no scene object: it outlives scene loads, and each update finds
// the achievement list of the scene it is made in.
//
// Add stores the progress first, so an update without a list in the scene (or for a name the list
// does not hold) still counts; the list's rows follow when it is next built.
#include <string>

class AchievementUpdater {
public:
    static AchievementUpdater& Instance();

    // Adds `progress` to the stored progress of the achievement `name`, then moves that row of the
    // scene's achievement list: its bar, and on reaching the target exactly its completed icon, the
    // notification count and its claim button.
    void Add(const std::string& name, float progress);

    // The list index of the row the last update moved (0 until one did); an unknown name keeps it.
    int UpdatedItemIndex = 0;

private:
    AchievementUpdater() = default;
};
