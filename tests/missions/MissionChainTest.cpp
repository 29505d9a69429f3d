// The mission chain of the generated city: every guide point follows from the bootstrap's first
// point, each point carries what its flags' steps use, the city's points stand on its ground and
// the doors of the gym, the club and the house put the hero on a floor: inside the room going in,
// on the city's ground coming out.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "city/AIPassenger.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "missions/AchievementManager.h"
#include "missions/GuideText.h"
#include "platform/core/Assets.h"
#include "platform/core/Project.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/input/TouchController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

// Checks the mission points that the loaded city holds, both as data and in play. The fixture
// loads the city and collects its guide points, and the tests compare that list with the chain
// walked from the bootstrap's first point. One test matches each point's flags with the references
// those flags call for, and another switches rooms and city on and off and casts rays down to find
// the floor. The last walks the hero into points and reads which touch buttons are shown. The
// tests share the points list and switch live objects as they go.
class MissionChainTest : public GameTest {
protected:
    MissionChainTest() {
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and gtest
        // does not allow that in a constructor.
        EXPECT_EQ(LoadCity(), 0);
        scope.Frames(1);
        // The true includes inactive objects. All points but the first start switched off, so
        // without it the list would hold hardly any.
        points = Object::FindObjectsOfType<GuideText>(true);
    }

    // Gives null both for an unset reference and for an object that carries no GuideText, so
    // callers need a single check.
    GuideText* PointOf(const Ref<GameObject>& go) const {
        return go ? go->GetComponent<GuideText>() : nullptr;
    }

    // The points reached from the first one through nextPoint, in the order they are reached.
    std::vector<GuideText*> Chain() const {
        std::vector<GuideText*> order;
        std::set<GuideText*> seen;
        GuideText* first = PointOf(GameController::Instance->openWorldHandler.firstPoint);
        if (!first) return order;
        order.push_back(first);
        seen.insert(first);
        // The list grows while it is walked, so it is indexed: push_back could invalidate the
        // iterators of a range loop over it. The insert into seen succeeds once per point, which
        // ends the walk even when nextPoint leads back to an earlier one.
        for (size_t i = 0; i < order.size(); ++i)
            for (const Ref<GameObject>& next : order[i]->nextPoint)
                if (GuideText* p = PointOf(next); p && seen.insert(p).second) order.push_back(p);
        return order;
    }

    std::vector<GuideText*> points;
};

// Tells which points must have a next point for the arrow. A passenger or weapon point counts only
// while isArrowHide is off; a dialogue, gym or club point counts whatever isArrowHide says.
bool AimsTheArrow(const GuideText& p) {
    const bool vehicle = p.isPassengerPoint || p.isPassengerDrop || p.isWeaoponPickUpPoint;
    return p.isDialoguePoint || p.isGymDoor || p.isClubePoint || p.isGymDoorExit || p.isClubePointExit ||
           (vehicle && !p.isArrowHide);
}

TEST_F(MissionChainTest, EveryPointFollowsFromTheFirstAndOnlyTheFirstIsOnAtTheStart) {
    ASSERT_TRUE(GameController::Instance);
    const std::vector<GuideText*> chain = Chain();
    ASSERT_FALSE(chain.empty()) << "the bootstrap's first point carries no GuideText";
    // One point may answer for several of the kinds listed below, a dialogue that also gives money
    // for instance, so the chain may be shorter than that list.
    EXPECT_GE(chain.size(), 12u);
    const std::set<GuideText*> reached(chain.begin(), chain.end());
    // Compares the points found in the scene with those reached, so a point that no nextPoint
    // leads to is named here.
    for (GuideText* p : points) EXPECT_TRUE(reached.count(p)) << p->gameObject().name << " is never reached";

    EXPECT_TRUE(chain.front()->gameObject().activeInHierarchy());
    // Asks for activeSelf, not activeInHierarchy: a point inside a switched-off room would look
    // inactive even if its own switch had been left on.
    for (GuideText* p : points)
        EXPECT_TRUE(p == chain.front() || !p->gameObject().activeSelf()) << p->gameObject().name;

    // Every kind of point the story needs is on the way.
    const std::vector<std::pair<const char*, std::function<bool(const GuideText&)>>> kinds = {
        {"dialogue", [](const GuideText& p) { return p.isDialoguePoint; }},
        {"money", [](const GuideText& p) { return p.isMoneyRecieve && p.moneyGive > 0; }},
        {"gym door", [](const GuideText& p) { return p.isGymDoor; }},
        {"bicep", [](const GuideText& p) { return p.isExercisePoint && p.isBicep; }},
        {"weight", [](const GuideText& p) { return p.isExercisePoint && p.isWeight; }},
        {"running", [](const GuideText& p) { return p.isExercisePoint && p.isRunning; }},
        {"gym exit", [](const GuideText& p) { return p.isGymDoorExit; }},
        {"club door", [](const GuideText& p) { return p.isClubePoint; }},
        {"club exit", [](const GuideText& p) { return p.isClubePointExit; }},
        {"house door", [](const GuideText& p) { return p.isDoorPoint && p.isEnterDoor; }},
        {"house exit", [](const GuideText& p) { return p.isDoorPoint && p.isExitDoor; }},
        {"passenger pick-up", [](const GuideText& p) { return p.isPassengerPoint; }},
        {"passenger drop", [](const GuideText& p) { return p.isPassengerDrop; }},
        {"weapon pick-up", [](const GuideText& p) { return p.isWeaoponPickUpPoint; }},
    };
    for (const auto& [kind, is] : kinds) {
        bool found = false;
        for (GuideText* p : chain) found = found || is(*p);
        EXPECT_TRUE(found) << "no " << kind << " point in the chain";
    }
}

TEST_F(MissionChainTest, EachPointCarriesWhatItsStepsUse) {
    std::set<int> ids;
    for (GuideText* p : points) {
        const std::string name = p->gameObject().name;
        EXPECT_GT(p->Id, 0) << name;
        // The insert reports false when the Id is already in the set, so the second point to use
        // it is the one named.
        EXPECT_TRUE(ids.insert(p->Id).second) << name << " shares its Id " << p->Id;
        auto* trigger = p->GetComponent<SphereCollider>();
        // Fatal, because the next check dereferences the collider.
        ASSERT_NE(trigger, nullptr) << name;
        EXPECT_TRUE(trigger->isTrigger) << name;
        EXPECT_TRUE(p->particle && p->mapIcon && p->fadeInOut && p->touchControl && p->gameController)
            << name;
        if (AimsTheArrow(*p)) {
            ASSERT_FALSE(p->nextPoint.empty()) << name << " aims the arrow at nothing";
        }
        // Chain() silently passes over an entry without a GuideText, so a broken link has to be
        // caught here.
        for (const Ref<GameObject>& next : p->nextPoint) EXPECT_TRUE(PointOf(next)) << name;
    }

    // One rule: a point for which flagged holds must also satisfy has. The text completes the
    // failure message after "lacks".
    struct Need {
        const char* what;
        std::function<bool(const GuideText&)> flagged, has;
    };
    const std::vector<Need> needs = {
        {"a dialogue: the panel and its sentences", [](const GuideText& p) { return p.isDialoguePoint; },
         [](const GuideText& p) { return p.guidController && !p.sentenceList.empty(); }},
        {"money: a sum", [](const GuideText& p) { return p.isMoneyRecieve; },
         [](const GuideText& p) { return p.moneyGive > 0; }},
        {"the gym: its room, the place inside, the traffic spawner, the parked cars",
         [](const GuideText& p) { return p.isGymDoor || p.isGymDoorExit; },
         [](const GuideText& p) {
             // The emptiness test comes before the index, as reading element 0 of an empty vector
             // is undefined. The later tests rely on these same first places.
             return p.GymInterior && !p.exercisePoint.empty() && p.exercisePoint[0] && p.creatAI &&
                    !p.cars.empty();
         }},
        {"the club: its room, the place, the spawner, the cars, the music",
         [](const GuideText& p) { return p.isClubePoint || p.isClubePointExit; },
         [](const GuideText& p) {
             return p.clubInterior && !p.exercisePoint.empty() && p.exercisePoint[0] && p.creatAI &&
                    !p.cars.empty() && p.soundManager;
         }},
        {"an exercise: one of the three, and where he does it",
         [](const GuideText& p) { return p.isExercisePoint; },
         [](const GuideText& p) {
             // The flags are added as 0 or 1, so a point with none gives 0, one with two gives 2,
             // and both fail.
             return int(p.isBicep) + int(p.isWeight) + int(p.isRunning) == 1 && !p.exercisePoint.empty() &&
                    p.exercisePoint[0];
         }},
        {"a house door: the room, where he stands, the cars",
         [](const GuideText& p) { return p.isDoorPoint || p.isEnterDoor || p.isExitDoor; },
         [](const GuideText& p) {
             // House doors keep the hero's place in playerPosition, where the gym and the club use
             // exercisePoint.
             return p.houseInetrior && !p.playerPosition.empty() && p.playerPosition[0] && !p.cars.empty();
         }},
        {"a weapon pick-up: the fade whose end lets the held car go",
         [](const GuideText& p) { return p.isWeaoponPickUpPoint; },
         [](const GuideText& p) { return p.isFadeScreen; }},
        {"a pick-up: the passenger, off until then", [](const GuideText& p) { return p.isPassengerPoint; },
         [](const GuideText& p) { return p.aiPassenger && !p.aiPassenger->enabled(); }},
    };
    // Reads as "flagged implies has": a point without the flag passes at once, and a point with
    // several flags must meet each of their rules.
    for (GuideText* p : points)
        for (const Need& need : needs)
            EXPECT_TRUE(!need.flagged(*p) || need.has(*p)) << p->gameObject().name << " lacks " << need.what;
    // The table asks only that a car list is not empty; this looks at the entries themselves, for
    // one point's list.
    for (const Ref<Rigidbody>& car : points.front()->cars) EXPECT_TRUE(car);

    // Finding every point is finding every dialogue point: the first visit of each counts once.
    auto* manager = Object::FindObjectOfType<AchievementManager>(true);
    ASSERT_NE(manager, nullptr);
    int dialogues = 0;
    // The flag adds 0 or 1, so this counts the dialogue points. Adding one to the city means
    // raising the achievement's TargetProgress by one as well.
    for (GuideText* p : points) dialogues += p->isDialoguePoint;
    bool listed = false;
    for (const Achievement& a : manager->Achievements)
        if (a.Name == "FIND ALL POINT") {
            listed = true;
            EXPECT_EQ(a.TargetProgress, dialogues);
        }
    // Without this, renaming the achievement would skip the comparison above and the test would
    // still pass.
    EXPECT_TRUE(listed);
}

TEST_F(MissionChainTest, PointsAndDoorsStandTheHeroOnAFloor) {
    GameObject* city = GameController::Instance->openWorldHandler.enviorment.get();
    ASSERT_NE(city, nullptr);
    for (GuideText* p : points) {
        // Exercise points count as going in, since the hero does them inside the gym. Points that
        // are neither in nor out, such as passenger ones, are skipped.
        const bool in = p->isGymDoor || p->isClubePoint || p->isEnterDoor || p->isExercisePoint;
        const bool out = p->isGymDoorExit || p->isClubePointExit || p->isExitDoor;
        if (!in && !out) continue;
        // The room follows from the flags: gym doors and exercises use the gym, club doors the
        // club, and what is left can only be a house door.
        GameObject* room = p->isGymDoor || p->isGymDoorExit || p->isExercisePoint ? p->GymInterior.get()
                           : p->isClubePoint || p->isClubePointExit               ? p->clubInterior.get()
                                                                                  : p->houseInetrior.get();
        ASSERT_NE(room, nullptr) << p->gameObject().name;
        const auto& places = p->isEnterDoor || p->isExitDoor ? p->playerPosition : p->exercisePoint;
        ASSERT_FALSE(places.empty()) << p->gameObject().name;
        Transform* place = places[0].get();
        ASSERT_NE(place, nullptr) << p->gameObject().name;
        // The world the hero lands in: the room on and the city off going in, the reverse coming out.
        room->SetActive(in);
        // For a gym door, in is true and out false, so the gym is on and the city off; for the
        // gym's exit it is the other way round.
        city->SetActive(out);
        scope.Frames(1);
        // Coming out, from high above: a place inside a building finds its roof.
        const float above = in ? 1.0f : 80.0f;
        RaycastHit hit;
        // Going in, the ray starts 1 above the place and is 1.5 long, so it finds a floor down to
        // 0.5 below; coming out it starts 80 above and is 80.5 long. Triggers are ignored because
        // the points carry trigger spheres, which could stop the ray before the floor.
        ASSERT_TRUE(Physics::Raycast(place->position() + Vector3(0, above, 0), Vector3(0, -1, 0), hit,
                                     above + 0.5f, Physics::DefaultRaycastLayers,
                                     QueryTriggerInteraction::Ignore))
            << p->gameObject().name << ": nothing under his feet";
        Transform& floor = hit.collider->transform();
        if (in) {
            // A hit alone is not enough: the floor must belong to the room he enters, not to
            // something else left switched on.
            EXPECT_TRUE(floor.IsChildOf(room->transform())) << p->gameObject().name;
        } else {
            EXPECT_TRUE(floor.IsChildOf(city->transform())) << p->gameObject().name;
            // The city's ground lies near height 0, so a hit at 0.1 or more is a roof or another
            // raised thing.
            EXPECT_LT(hit.point.y, 0.1f) << p->gameObject().name << ": lands on " << floor.gameObject().name;
        }
        // Puts the open city back, so the next point and the loop below do not inherit this one's
        // room.
        room->SetActive(false);
        city->SetActive(true);
    }
    // The city's own points stand on its ground too, not in a building.
    scope.Frames(1);
    for (GuideText* p : points) {
        // Takes just the points under GamePoints; those placed inside the rooms have no city
        // ground beneath them to test.
        if (!p->transform().IsChildOf(GameController::Instance->GamePoints->transform())) continue;
        RaycastHit hit;
        // From 80 above with a length of 81, the ray reaches 1 below the point, and a roof over
        // the point is met first.
        ASSERT_TRUE(Physics::Raycast(p->transform().position() + Vector3(0, 80, 0), Vector3(0, -1, 0), hit,
                                     81, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
            << p->gameObject().name;
        EXPECT_LT(hit.point.y, 0.1f) << p->gameObject().name << " is on " << hit.collider->gameObject().name;
    }
}

// The touch buttons the rooms switch are the HUD's: the club shows the dance button (and the way
// out hides it again), an exercise shows the exercise exit that L or a press of it takes away.
TEST_F(MissionChainTest, RoomsSwitchTheHudsDanceAndExerciseButtons) {
    GuideText* door = nullptr;
    GuideText* exercise = nullptr;
    for (GuideText* p : points) {
        if (p->isClubePoint) door = p;
        if (p->isExercisePoint) exercise = p;
    }
    ASSERT_TRUE(door && exercise && door->touchControl && !door->nextPoint.empty());
    TouchController& touch = *door->touchControl;
    // The checks below index zones up to 10, so at least 11 must exist.
    ASSERT_GT(touch.zones.size(), 10u);
    // A button counts as shown only when it is both drawn and reporting presses, so one that is
    // merely invisible or merely dead counts as hidden.
    const auto shown = [&](int zone) {
        return !touch.zones[zone].hideGraphics && touch.zones[zone].reportPresses;
    };
    // Ties the bare indexes to their buttons: if the zones are reordered, this fails instead of
    // the later checks reading the wrong button.
    EXPECT_EQ(touch.zones[9].button, "Dance");
    EXPECT_EQ(touch.zones[10].button, "ExerciseExit");
    // Both start hidden, so finding them shown later is the effect of walking into a point.
    EXPECT_FALSE(shown(9));
    EXPECT_FALSE(shown(10));

    Transform& hero = *GameController::Instance->MainPlayer;
    // Switches the point on first, as all but the chain's first start off, then puts the hero on
    // it and waits until the change behind the white screen is done.
    const auto walkInto = [&](GuideText& point) {
        point.gameObject().SetActive(true);
        hero.SetPosition(point.transform().position());
        scope.Seconds(3.2f);  // through the white screen
    };
    walkInto(*door);
    EXPECT_TRUE(shown(9));
    EXPECT_FALSE(shown(2));  // the punch, with the other action buttons
    // The club door's first next point has to be the club's exit; the walk out below depends on
    // that order.
    GuideText* exit = PointOf(door->nextPoint[0]);
    ASSERT_TRUE(exit && exit->isClubePointExit);
    walkInto(*exit);
    EXPECT_FALSE(shown(9));
    EXPECT_TRUE(shown(5));  // the kick is back

    ASSERT_TRUE(exercise->GymInterior);
    exercise->GymInterior->SetActive(true);  // the point is in the gym
    walkInto(*exercise);
    EXPECT_TRUE(shown(10));
    TapKey(KeyCode::L);
    EXPECT_FALSE(shown(10));
}

}  // namespace
