#pragma once
// One row of the achievement list (on the row template the achievement manager copies): the
// achievement's icon, name, description and reward, its progress bar (the fill of an image, 0..1)
// and its claim button.
//
// On its own start the bar adds the stored fraction of the target to the fill the template
// gave it, so a template with a non-zero fill shows more than the progress until the next update.
// A row whose bar an update has set before its start (a row of a closed panel) keeps that bar.
// A claim pays the reward label's coins once: the claim flag ("is" + name) is stored with it, the
// button goes, and a row whose flag is set pays nothing more, in this run or a later one.
#include <string>

#include "platform/core/Component.h"

class GameUI;
class Image;
class Text;

class AchievementItem : public Behaviour {
    GP_OBJECT(AchievementItem, Behaviour)
public:
    Ref<Image> image;  // icon
    Ref<Text> name;    // the achievement's name: its stored keys
    Ref<Text> Description;
    Ref<Text> rewardText;       // coins paid on claim, a whole number
    Ref<Image> progressSlider;  // the bar: fill amount = progress / target
    Ref<GameObject> claimBtn;
    float currentp = 0;  // not read
    float targetP = 0;   // the achievement's target, set by the manager
    Ref<GameUI> gameUi;  // not read

    void Start() override;

    // The claim button.
    void ClaimBtn();
    // The bar from the stored progress.
    void BarProgress();

    // The bar's fill for `progress` of this row's target: 0..1, full from the target on (and at
    // once for a target of 0 or less).
    float Fraction(float progress) const;
    std::string Name() const;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<AchievementItem>& m);

private:
    bool barSet_ = false;  // BarProgress has set the bar
};
