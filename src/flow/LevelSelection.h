#pragma once
// A level list of the menu's mode pages: chase (`mode` 0), shooting (2) or stunt (6). Its level
// buttons start play through MainMenu (LevelBtnClick, StuntMode); `locksImg` are the locks over
// them, in level order.
//
// On start the list stores the index of its last level in its mode's static count, which the HUD
// reads in the gameplay scene (the next-level offer). On enable the chase list opens its levels
// from 0 up to the stored "UnlockLevelModeChase", and prints that value followed by
// "unlockLevelChaseMode"; a stored value beyond the list opens the whole list. Levels above it, and
// every level of the other lists, keep the state the scene gives them.
#include <optional>
#include <vector>

#include "platform/core/Engine.h"

class SoundManger;
template <class C>
class MethodTable;

class LevelSelection : public Behaviour {
    GP_OBJECT(LevelSelection, Behaviour)
public:
    static constexpr int kChase = 0, kShooting = 2, kStunt = 6;

    int mode = 0;
    std::vector<Ref<GameObject>> levelButtons;
    std::vector<Ref<GameObject>> locksImg;
    Ref<GameObject> modeSelection;  // the mode page the back button returns to
    Ref<SoundManger> soundmanager;  // found on enable

    // The index of each list's last level, stored by the list on start.
    static inline int totalChaseLevel = 0;
    static inline int totalShootingLevel = 0;
    static inline int totalStuntLevel = 0;

    void Start() override;
    void OnEnable() override;

    void UnlockLevel();
    void levelBtnClick(int levelnum);
    void BtnBack();

    // The count of a gameplay mode's list (Mode 1: chase, 3: shooting, any other: stunt); nullopt
    // while no list of that kind has stored it in this run.
    static std::optional<int> LastLevel(int gameplayMode);
    // For tests: forgets which counts a list has stored.
    static void ResetCountsForTests();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<LevelSelection>& m);

private:
    void ClickSound();
    static inline unsigned stored_ = 0;  // bit per list: 1 chase, 2 shooting, 4 stunt
};

namespace LevelSelectionCalls {
// LevelSelection::LastLevel, for the HUD.
std::optional<int> LastLevel(int mode);
}  // namespace LevelSelectionCalls
