#pragma once
// The achievement list of a scene. On start it builds one row (AchievementItem) per entry of
// `Achievements` from the row template, in list order, under `achivementContainer`: name,
// description, reward and target; the completed icon for an achievement whose stored progress has
// reached its target, and, while its reward is unclaimed, the claim button and one more in
// GlobalConstant::notificationCount (stored as "claimAchivement"). Every build counts again: a
// list built twice in a run counts each unclaimed completed achievement twice.
//
// Progress reaches the rows through AchievementUpdater::Add, the one entry point for gameplay.
// Each frame the coin label follows GlobalConstant::money.
#include <string>
#include <vector>

#include "missions/Achievement.h"
#include "platform/core/Component.h"

class AchievementItem;
class Text;

class AchievementManager : public Behaviour {
    GP_OBJECT(AchievementManager, Behaviour)
public:
    std::vector<Achievement> Achievements;
    Prefab achivementPrefeb;                           // one list row, carrying an AchievementItem
    Ref<GameObject> achivementContainer;               // parents the rows (optional)
    std::vector<Ref<AchievementItem>> achivementList;  // the built rows, by list index
    Ref<Text> money;                                   // coin label (optional)
    Ref<GameObject> notificationCircle;                // not driven here
    Ref<Text> notificationCircleText;                  // not driven here
    Ref<GameObject> achivementPannel;                  // the list panel of the menu's buttons
    int tempMony = 0;                                  // the coin value the label last showed
    Ref<AchievementItem> itemInfo;                     // the row being built
    int UpdatedItemIndex = 0;                          // not read here (the updater keeps its own)
    int tempNotificationCount = 0;                     // notificationCount as the build found it

    void Start() override;
    void Update() override;

    // Adds 1 to the progress of the achievement `name`.
    void LevelUp(std::string name);
    // The menu's buttons: open and close the list panel.
    void AchivemetBtn();
    void Close();

    // The index of the last entry of `Achievements` named `name`; -1 when none is.
    int LastIndexOf(const std::string& name) const;
    // Builds the rows (Start does); exposed for a list rebuilt in the same run.
    void BuildList();

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<AchievementManager>& m);
};
