/*
 * Keeps one mode's level list and passes its size on to the gameplay scene. Start records the last
 * index in a static and sets a bit in `stored_`, so that LastLevel can tell a list that never
 * started from one whose last index is 0. Each enable opens the chase levels again, which picks up
 * progress made since the page was last shown.
 */
#include "flow/LevelSelection.h"

#include <algorithm>

#include "audio/SoundManger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "state/Data.h"
#include "state/GlobalConstant.h"

GP_REGISTER(LevelSelection)

namespace {
constexpr unsigned kChaseBit = 1, kShootingBit = 2, kStuntBit = 4;
}  // namespace

void LevelSelection::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("mode", mode);
    f("levelButtons", levelButtons);
    f("locksImg", locksImg);
    f("modeSelection", modeSelection);
    f("soundmanager", soundmanager);
}

void LevelSelection::VisitMethods(MethodTable<LevelSelection>& m) {
    m("UnlockLevel", &LevelSelection::UnlockLevel);
    m("levelBtnClick", &LevelSelection::levelBtnClick);
    m("BtnBack", &LevelSelection::BtnBack);
}

void LevelSelection::Start() {
    // An index, not a size: ten buttons store 9, and an empty list stores -1 yet still counts as
    // stored.
    const int last = static_cast<int>(levelButtons.size()) - 1;
    if (mode == kChase) {
        totalChaseLevel = last;
        stored_ |= kChaseBit;
    } else if (mode == kShooting) {
        totalShootingLevel = last;
        stored_ |= kShootingBit;
    } else if (mode == kStunt) {
        totalStuntLevel = last;
        stored_ |= kStuntBit;
    }
}

void LevelSelection::OnEnable() {
    UnlockLevel();
    // Looked up again on each enable, replacing whatever the scene data held.
    soundmanager = FindObjectOfType<SoundManger>();
}

void LevelSelection::UnlockLevel() {
    if (mode != kChase) return;
    const int unlocked = Data::GetUnlockLevelModeChase();
    Debug::Log(unlocked, "unlockLevelChaseMode");
    // The HUD raises the stored value after every chase win, the last level's too: past the end of
    // the list it means the whole list is open.
    const int count = static_cast<int>(std::max(levelButtons.size(), locksImg.size()));
    // Both arrays are bounds-checked apart because their lengths may differ. With 3 buttons, 5
    // locks and a stored 9, buttons 0 to 2 appear and locks 0 to 4 go. A negative stored value
    // opens nothing.
    for (int i = 0; i <= unlocked && i < count; ++i) {
        if (i < static_cast<int>(levelButtons.size()) && levelButtons[i]) levelButtons[i]->SetActive(true);
        if (i < static_cast<int>(locksImg.size()) && locksImg[i]) locksImg[i]->SetActive(false);
    }
}

// Records the choice and clicks; no scene is loaded from here.
void LevelSelection::levelBtnClick(int levelnum) {
    GlobalConstant::currentLevel = levelnum;
    ClickSound();
}

void LevelSelection::BtnBack() {
    if (modeSelection) modeSelection->SetActive(true);
    gameObject().SetActive(false);
    ClickSound();
}

void LevelSelection::ClickSound() {
    if (soundmanager) soundmanager->BtnClickSound();
}

void LevelSelection::ResetCountsForTests() {
    stored_ = 0;
    totalChaseLevel = totalShootingLevel = totalStuntLevel = 0;
}

// Takes the gameplay numbering of GlobalConstant::Mode, not this class's `mode`: shooting is 3
// here but 2 there.
std::optional<int> LevelSelection::LastLevel(int gameplayMode) {
    const auto stored = [](unsigned bit, int count) {
        return stored_ & bit ? std::optional(count) : std::nullopt;
    };
    if (gameplayMode == 1) return stored(kChaseBit, totalChaseLevel);
    if (gameplayMode == 3) return stored(kShootingBit, totalShootingLevel);
    return stored(kStuntBit, totalStuntLevel);
}

namespace LevelSelectionCalls {
std::optional<int> LastLevel(int mode) { return LevelSelection::LastLevel(mode); }
}  // namespace LevelSelectionCalls
