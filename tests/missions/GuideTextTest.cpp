// Guide points: what one contact of the hero or his car does, in which order, and what the fade's
// second half does 3 s later; through real trigger contacts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "city/AIPassenger.h"
#include "flow/FadeInFadeOut.h"
#include "flow/GameController.h"
#include "missions/GameUI.h"
#include "missions/GuideRig.h"
#include "platform/anim/Animator.h"
#include "platform/device/PlayerPrefs.h"
#include "platform/input/TouchController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "state/Data.h"
#include "support/ExpectErrors.h"
#include "support/GameTest.h"
#include "support/HeroRig.h"
#include "support/HudRig.h"
#include "vehicles/CarComponents.h"

namespace {

using G = GlobalConstant;

// Puts a hero or a car on guide points and checks what follows. Enter sets the mover on the point
// and steps the physics, so a trigger contact starts the point's steps; some show at once, others
// when FadeOut runs about 3 s later. A second fixture adds a city, an interior, a traffic spawner
// and a white screen for the points that move the hero. Part of the outcome lies in shared state,
// namely GlobalConstant's flags and the Data store, so tests that run several cases reset it, use
// fresh ids or compare with the value read before.
class GuideTextTest : public GameTest {
protected:
    GuideTextTest() { Physics::gravity = Vector3::zero(); }
    // Instance is shared by the whole program, so a HUD built in one test would otherwise still be
    // referred to in the next.
    ~GuideTextTest() override { GameUI::Instance.Reset(); }

    // Frames of one 0.02 s physics step each.
    void Step(int n) { scope.Frames(n, 0.02f); }

    // The hero with a fist volume, as the hero prefab carries them.
    rigs::Hero Hero(const Vector3& at) {
        rigs::Hero h = rigs::MakeHero("Hero", at);
        h.body->useGravity = false;
        h.go->AddComponent<Animator>();
        // The fist is a trigger of its own below the hero, so it enters a point along with his
        // body. The point has to act once all the same; the money test would see a second payment.
        GameObject* fist = rigs::Part(h.go, "Fist", true);
        fist->tag = "fightingOrgan";
        fist->transform().SetLocalPosition({0.3f, 1.2f, 0.4f});
        auto* volume = fist->AddComponent<SphereCollider>();
        volume->radius = 0.15f;
        volume->isTrigger = true;
        return h;
    }
    // The car the hero drives, tagged as his, with a handle volume beside its door as the city's
    // cars have.
    Rigidbody* Car(const Vector3& at) {
        GameObject* car = GameObject::Create("Car");
        car->tag = "P_Vehicle";
        car->transform().SetPosition(at);
        car->AddComponent<BoxCollider>()->size = {1.8f, 1.4f, 4.2f};
        auto* body = car->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->mass = 1200;
        // Like the hero's fist, this volume enters the point together with the car and must not
        // set off the steps a second time.
        GameObject* handle = rigs::Part(car, "HandleTrigger", true);
        handle->tag = "HandleTrigger";
        handle->transform().SetLocalPosition({-1.1f, 0.5f, 0.6f});
        auto* volume = handle->AddComponent<BoxCollider>();
        volume->size = {0.6f, 1, 0.6f};
        volume->isTrigger = true;
        car->AddComponent<CarComponents>();
        return body;
    }
    // A car parked in the street, which the interiors freeze.
    Rigidbody* ParkedCar(const Vector3& at) {
        // It has neither a collider nor the driven car's tag: the tests look just at its
        // isKinematic and its position.
        GameObject* car = GameObject::Create("Parked");
        car->transform().SetPosition(at);
        auto* body = car->AddComponent<Rigidbody>();
        body->useGravity = false;
        return body;
    }
    // Moves the object into the point and lets the contact begin.
    void Enter(GameObject& mover, const rigs::Point& p) {
        // Writing the position starts no contact by itself; the three physics steps after it do.
        // The mover must have been outside the trigger before, which is why callers create it 20
        // away and step first.
        mover.transform().SetPosition(p.go->transform().position());
        Step(3);
    }
};

TEST_F(GuideTextTest, OneContactRunsEveryStepItsFlagsAskForInOrder) {
    // One row is one kind of point together with the state expected right after the contact. The
    // points lie 60 apart (60, 120, 180 and so on along x), so objects left over from earlier rows
    // stay out of reach.
    struct Case {
        const char* name;
        bool byCar;
        std::function<void(GuideText&)> flags;
        // The rows give these values by position, so the order here must match theirs. carsFrozen
        // is about the parked car and moverFrozen about whoever entered; triggerOn also covers the
        // marker, and visited also covers the cleared kill count.
        bool dialogue, fades, nextOn, pointOn, triggerOn, carsFrozen, moverFrozen, visited, iconHidden;
        std::vector<std::string> errors = {};
    } cases[] = {
        // name, by car, flags: dialogue fades next point trigger cars mover visited icon
        {"a dialogue point", false, [](GuideText& g) { g.isDialoguePoint = true; },  //
         true, false, true, true, false, false, true, true, true},
        {"a dialogue point that is also a passenger pick-up", false,
         [](GuideText& g) { g.isDialoguePoint = g.isPassengerPoint = true; },  //
         true, false, true, true, false, false, true, true, true},
        {"a dialogue point with all three vehicle flags", false,
         [](GuideText& g) {
             // With all three vehicle flags set, a hero on foot gets no dialogue and is not held,
             // and the trigger stays on; the visit is still recorded and the kills are cleared.
             // With the pick-up flag alone, as in the row before, the dialogue does open.
             g.isDialoguePoint = g.isPassengerPoint = g.isPassengerDrop = g.isWeaoponPickUpPoint = true;
         },
         false, false, false, true, true, false, false, true, false},
        {"a house door that also talks", false,
         [](GuideText& g) { g.isDoorPoint = g.isDialoguePoint = true; }, true, true, true, true, false, true,
         true, true, true},
        {"the gym door", false, [](GuideText& g) { g.isGymDoor = true; },  //
         false, true, true, true, true, false, false, false, false},
        {"an exercise", false, [](GuideText& g) { g.isExercisePoint = true; },  //
         false, true, true, false, true, false, false, false, false},
        {"a point without flags", false, [](GuideText&) {},  //
         false, false, false, true, true, false, false, false, false},
        {"the car at a dialogue point", true, [](GuideText& g) { g.isDialoguePoint = true; },  //
         false, false, false, true, true, false, false, false, true},
        {"the car at a passenger pick-up",
         true,
         [](GuideText& g) { g.isPassengerPoint = true; },  //
         false,
         false,
         true,
         true,
         false,
         false,
         true,
         false,
         true,
         {"no aiPassenger at this pick-up"}},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The car's pick-up row is the one that names an error, because MakePoint sets no
        // aiPassenger. The other steps of that row are still expected to happen.
        ExpectErrors expected(c.errors);
        // The flags are global, so a dialogue opened by the row before would leave isguide set for
        // this one.
        G::ResetForTests();
        // Any count other than 0 would do: it shows whether the contact cleared the kills or left
        // them alone.
        G::currentKilledEnemy = 7;
        const Vector3 at(60.0f * id, 0, 0);
        rigs::Dialogue d = rigs::MakeDialogue();
        rigs::Point p = rigs::MakePoint("Point", at, d.controller);
        // Visits are recorded by Id and not cleared between rows, so a repeated Id would show a
        // point as visited from an earlier row.
        p.guide->Id = id++;
        Rigidbody* parked = ParkedCar(at + Vector3(0, 0, -30));
        p.guide->cars = {parked};
        c.flags(*p.guide);
        GameObject* mover =
            c.byCar ? &Car(at + Vector3(20, 0, 0))->gameObject() : Hero(at + Vector3(20, 0, 0)).go;
        Step(2);

        Enter(*mover, p);
        EXPECT_EQ(d.panel->activeSelf() && G::isguide, c.dialogue);
        EXPECT_EQ(d.mainControl->activeSelf(), !c.dialogue);
        // The second half is still pending here: the three steps of Enter last 0.06 s, far less
        // than the 3 s wait.
        EXPECT_EQ(p.guide->IsInvoking("FadeOut"), c.fades);
        EXPECT_EQ(p.next->activeSelf(), c.nextOn);
        EXPECT_EQ(p.go->activeSelf(), c.pointOn);
        EXPECT_EQ(p.trigger->enabled(), c.triggerOn);
        EXPECT_EQ(p.particle->activeSelf(), c.triggerOn) << "the marker goes with the trigger";
        EXPECT_EQ(parked->isKinematic, c.carsFrozen);
        EXPECT_EQ(mover->GetComponent<Rigidbody>()->isKinematic, c.moverFrozen);
        EXPECT_EQ(Data::GetAchivementPoint(p.guide->Id), c.visited);
        EXPECT_EQ(G::currentKilledEnemy, c.visited ? 0 : 7) << "a dialogue point clears the kills";
        EXPECT_EQ(p.icon->isHidden(), c.iconHidden);
        if (c.dialogue) {
            EXPECT_EQ(d.controller->sentenceList, p.guide->sentenceList);
            EXPECT_EQ(mover->GetComponent<Animator>()->GetFloat("Forward"), 0);
        }
    }
}

TEST_F(GuideTextTest, OnlyTheFirstVisitOfADialoguePointCountsForTheAchievements) {
    rigs::Dialogue d = rigs::MakeDialogue();
    rigs::Point p = rigs::MakePoint("Point", {0, 0, 0}, d.controller);
    p.guide->Id = 12;
    p.guide->isDialoguePoint = true;
    rigs::Hero hero = Hero({20, 0, 0});
    Step(2);
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        // These lines undo the first visit: the guided state, the open panel and the disabled
        // trigger. The hero must also spend some steps outside, or setting him on the point would
        // begin no new contact.
        G::isguide = false;
        d.panel->SetActive(false);
        p.trigger->SetEnabled(true);
        hero.go->transform().SetPosition({20, 0, 0});
        Step(3);
        Enter(*hero.go, p);
        EXPECT_TRUE(d.panel->activeSelf()) << "the dialogue opens on every visit";
        EXPECT_TRUE(G::isguide);
        EXPECT_TRUE(Data::GetAchivementPoint(12));
        // Still 1 on the second pass, because point 12 was already recorded by the first; a count
        // per contact would give 2.
        EXPECT_EQ(Data::GetAchievementProgressData("FIND ALL POINT"), 1);
        EXPECT_EQ(Data::GetAchievementProgressData("COMPLETE LEVEL 5"), 1);
    }
}

TEST_F(GuideTextTest, TheGymAndTheClubCountTheirAchievementOnEveryEntry) {
    const struct {
        std::function<void(GuideText&)> flags;
        const char* counted;
        const char* notCounted;
    } cases[] = {{[](GuideText& g) { g.isGymDoor = true; }, "GO TO FITNESS", "GO FOR DANCE"},
                 {[](GuideText& g) { g.isClubePoint = true; }, "GO FOR DANCE", "GO TO FITNESS"}};
    float x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counted);
        // Progress is kept in the preferences, so it is wiped to let each case count from 0.
        PlayerPrefs::DeleteAll();
        // Each entry gets a new door and a new hero, at x = 0, 60, 120 and 180, so two different
        // doors add to the same count. An entry takes five steps, or 0.1 s, so FadeOut does not
        // come into it.
        for (int entry = 1; entry <= 2; ++entry) {
            rigs::Point p = rigs::MakePoint("Door", {x, 0, 0}, nullptr);
            c.flags(*p.guide);
            rigs::Hero hero = Hero({x + 20, 0, 0});
            x += 60;
            Step(2);
            Enter(*hero.go, p);
            EXPECT_EQ(Data::GetAchievementProgressData(c.counted), entry);
            EXPECT_EQ(Data::GetAchievementProgressData(c.notCounted), 0);
        }
    }
}

// The balance has one owner and the coin label follows it, so the money of a point shows at once,
// whether the hero walks in or drives in.
TEST_F(GuideTextTest, PointMoneyReachesTheStoreAndTheCoinLabel) {
    rigs::Hud hud = rigs::MakeHud();
    // With the component disabled its own frame updates do not run, so the label has to change
    // through the balance itself.
    hud.ui->SetEnabled(false);
    Data::SetCoins(100);
    // The hero is paid at a dialogue point and the car at a passenger drop, because a car entering
    // a plain dialogue point sets off hardly any of its steps.
    for (bool byCar : {false, true}) {
        SCOPED_TRACE(byCar ? "driven in" : "walked in");
        const Vector3 at(byCar ? 60.0f : 0.0f, 0, 0);
        rigs::Dialogue d = rigs::MakeDialogue();
        rigs::Point p = rigs::MakePoint("Point", at, d.controller);
        p.guide->isMoneyRecieve = true;
        p.guide->moneyGive = 250;
        (byCar ? p.guide->isPassengerDrop : p.guide->isDialoguePoint) = true;
        GameObject* mover =
            byCar ? &Car(at + Vector3(20, 0, 0))->gameObject() : Hero(at + Vector3(20, 0, 0)).go;
        Step(2);
        // Read anew on each pass, since the balance carries over: the walk takes it from 100 to
        // 350 and the drive from 350 to 600.
        const int before = Data::GetCoins();
        Enter(*mover, p);
        EXPECT_EQ(Data::GetCoins(), before + 250) << "paid once, though the fists or the handle came in too";
        EXPECT_EQ(hud.ui->panels.money->text, std::to_string(before + 250));
    }
}

TEST_F(GuideTextTest, AWeaponPointLoadsTheCarAndHoldsItUntilTheFadeEnds) {
    rigs::Point p = rigs::MakePoint("Point", {0, 0, 0}, nullptr);
    p.guide->isWeaoponPickUpPoint = true;
    p.guide->isArrowHide = true;
    p.guide->isFadeScreen = true;
    Rigidbody* car = Car({20, 0, 0});
    // The boxes start switched off, so seeing them on after the contact means that the point
    // loaded them.
    GameObject* boxes = rigs::Part(&car->gameObject(), "Boxes", false);
    car->GetComponent<CarComponents>()->weaponBoxes = {boxes};
    Step(2);
    // The car is given some speed so that the zero velocity below shows it was stopped, not that
    // it was standing all along.
    car->velocity = {-3, 0, 0};
    Enter(car->gameObject(), p);
    EXPECT_TRUE(boxes->activeSelf());
    EXPECT_TRUE(car->isKinematic);
    EXPECT_EQ(car->velocity, Vector3::zero());
    // This runs just past the 3 s after which FadeOut is due.
    scope.Seconds(3.1f);
    EXPECT_FALSE(car->isKinematic) << "FadeOut lets the loaded car go";
}

TEST_F(GuideTextTest, ThePickUpSendsThePassengerToTheCarsPassengerSideAndTheDropLetsHimOut) {
    rigs::Point pickUp = rigs::MakePoint("PickUp", {0, 0, 0}, nullptr);
    pickUp.guide->isPassengerPoint = true;
    rigs::Point drop = rigs::MakePoint("Drop", {60, 0, 0}, nullptr);
    // The drop gets no aiPassenger of its own, so the man who gets out must be the one taken along
    // at the pick-up.
    drop.guide->isPassengerDrop = true;
    GameObject* passengerObject = GameObject::Create("Passenger");
    passengerObject->transform().SetPosition({0, 0, 30});
    auto* passenger = passengerObject->AddComponent<AIPassenger>();
    // He waits switched off, so being enabled after the contact is the point's doing.
    passenger->SetEnabled(false);
    pickUp.guide->aiPassenger = passenger;
    Rigidbody* car = Car({20, 0, 0});
    auto* sides = car->GetComponent<CarComponents>();
    // Door, seat and handle are three separate objects, so mixing up two of them on the way to the
    // passenger would fail the checks below.
    sides->door2nd = &rigs::Part(&car->gameObject(), "Door2", true)->transform();
    sides->sitPoint2 = &rigs::Part(&car->gameObject(), "Seat2", true)->transform();
    sides->handleTrigger2 = &rigs::Part(&car->gameObject(), "Handle2", true)->transform();
    Step(2);

    Enter(car->gameObject(), pickUp);
    EXPECT_TRUE(passenger->enabled());
    EXPECT_EQ(passenger->doorPoint.get(), sides->door2nd.get());
    EXPECT_EQ(passenger->sitPoint.get(), sides->sitPoint2.get());
    EXPECT_EQ(passenger->triggerHandle.get(), sides->handleTrigger2.get());
    EXPECT_TRUE(G::passengerInCar);
    EXPECT_TRUE(G::isTagChanged);

    passenger->SetEnabled(false);  // seated, he rides switched off
    // The pick-up froze the car, and it is released by hand here instead of waiting. It stands 60
    // away from the drop, so the next Enter begins a fresh contact there.
    car->isKinematic = false;
    Enter(car->gameObject(), drop);
    EXPECT_TRUE(passenger->enabled()) << "switched on again to get out";
    EXPECT_FALSE(G::passengerInCar);
    EXPECT_FALSE(G::isTagChanged);
}

// The hero goes in and out of the gym, the club and a house behind the white screen.
class GuideInteriorTest : public GuideTextTest {
protected:
    GuideInteriorTest() {
        GameObject* bootstrapObject = rigs::Part(nullptr, "Bootstrap", false);  // never wakes: only read
        bootstrap = bootstrapObject->AddComponent<GameController>();
        city = GameObject::Create("City");
        bootstrap->openWorldHandler.enviorment = city;
        bootstrap->CompleteScene = city;
        spawner = rigs::Part(nullptr, "Traffic", true)->AddComponent<MapIcon>();  // any behaviour will do
        parked = ParkedCar({0, 0, -30});
        inside = rigs::Part(nullptr, "InsidePlace", true);
        // The place is far from the door and turned by 90 degrees, so a missing move and a missing
        // turn would both show.
        inside->transform().SetPositionAndRotation({200, 0, 5}, Quaternion::Euler(0, 90, 0));
        white = rigs::Part(nullptr, "White", true)->AddComponent<Image>();
        fader = rigs::Part(nullptr, "Fader", true)->AddComponent<FadeInFadeOut>();
        fader->whiteScreen = white;
    }
    // Builds a door whose fields all lead to the same few objects: one place serves as exercise
    // spot and as arrival place, and one interior stands for gym, club and house. A case's flags
    // then choose the behaviour while the checks stay the same. The flags are applied last, and
    // interior may be null where a case has none.
    rigs::Point Point(std::function<void(GuideText&)> flags, GameObject* interior) {
        rigs::Point p = rigs::MakePoint("Door", {0, 0, 0}, nullptr);
        GuideText& g = *p.guide;
        g.gameController = bootstrap;
        g.creatAI = spawner;
        g.cars = {parked};
        g.exercisePoint = {&inside->transform()};
        g.playerPosition = {&inside->transform()};
        g.fadeInOut = fader;
        g.GymInterior = g.clubInterior = g.houseInetrior = interior;
        flags(g);
        return p;
    }

    GameController* bootstrap = nullptr;
    GameObject* city = nullptr;
    Behaviour* spawner = nullptr;
    Rigidbody* parked = nullptr;
    GameObject* inside = nullptr;
    Image* white = nullptr;
    FadeInFadeOut* fader = nullptr;
};

TEST_F(GuideInteriorTest, FadeOutMovesTheHeroInAndOutAndSwitchesTheCityAround) {
    struct Case {
        const char* name;
        std::function<void(GuideText&)> flags;
        bool entering;
    } cases[] = {
        {"into the gym", [](GuideText& g) { g.isGymDoor = true; }, true},
        {"out of the gym", [](GuideText& g) { g.isGymDoorExit = true; }, false},
        {"into the club", [](GuideText& g) { g.isClubePoint = true; }, true},
        {"out of the club", [](GuideText& g) { g.isClubePointExit = true; }, false},
        {"into a house", [](GuideText& g) { g.isEnterDoor = g.isDoorPoint = true; }, true},
        {"out of a house", [](GuideText& g) { g.isExitDoor = g.isDoorPoint = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world as it is before the move: inside, the city is hidden and the cars are frozen.
        GameObject* interior = rigs::Part(nullptr, "Interior", !c.entering);
        city->SetActive(!c.entering);
        bootstrap->CompleteScene = city;
        spawner->SetEnabled(!c.entering);
        parked->isKinematic = !c.entering;
        // Read anew for each case, because leaving a house lifts the parked car by 0.3: from (0,
        // 0, -30) it goes to (0, 0.3, -30). It has no gravity, so it stays up there.
        const Vector3 parkedAt = parked->transform().position();
        rigs::Point p = Point(c.flags, interior);
        rigs::Hero hero = Hero({20, 0, 0});
        Step(2);

        Enter(*hero.go, p);
        EXPECT_TRUE(p.guide->IsInvoking("FadeOut"));
        // At 1/60 s a frame this is 36 frames, past the 30 the white needs but well before the
        // move. The further 2.5 s bring the total to 3.1 s, just beyond the 3 s wait for FadeOut.
        scope.Seconds(0.6f);
        EXPECT_EQ(white->fadeAlpha(), 1) << "white within 30 frames";
        EXPECT_NE(hero.go->transform().position(), inside->transform().position())
            << "moved only behind the white";
        scope.Seconds(2.5f);

        EXPECT_EQ(hero.go->transform().position(), inside->transform().position());
        EXPECT_FALSE(p.go->activeSelf()) << "a door is used once";
        EXPECT_EQ(interior->activeSelf(), c.entering);
        EXPECT_EQ(city->activeSelf(), !c.entering);
        EXPECT_TRUE(bootstrap->CompleteScene) << "the city is hidden, never removed";
        EXPECT_EQ(parked->isKinematic, c.entering);
        if (!p.guide->isDoorPoint) {
            EXPECT_EQ(spawner->enabled(), !c.entering) << "the traffic spawner stops inside the gym and club";
        }
        if (p.guide->isExitDoor) {
            EXPECT_EQ(parked->transform().position(), parkedAt + Vector3(0, 0.3f, 0));
        }
        EXPECT_TRUE(p.next->activeSelf());
        EXPECT_LT(white->fadeAlpha(), 1) << "the white clears again";
        // The next row creates a hero of its own, so this one is switched off to leave a single
        // active hero.
        hero.go->SetActive(false);
    }
}

TEST_F(GuideInteriorTest, AfterTheFadeTheTouchButtonsSuitWhereTheHeroIs) {
    // Zones 0..6 and 8 fight and shoot, 9 dances, 10 leaves an exercise; stick 0 walks.
    struct Case {
        const char* name;
        std::function<void(GuideText&)> flags;
        bool gunsBought;
        // For example, "hhhhhhhshsh" has an s at zones 7 and 9: the dance button, and the zone
        // that the guide leaves as it was.
        const char* shownAfter;  // one letter per zone 0..10: s shown, h hidden
        bool stick;
    } cases[] = {
        {"back to the normal buttons", [](GuideText& g) { g.isMainControl = true; }, true, "hhsssssshhh",
         true},
        {"back without a bought gun", [](GuideText& g) { g.isMainControl = true; }, false, "hhhssssshhh",
         true},
        {"into the club", [](GuideText& g) { g.isClubePoint = true; }, true, "hhhhhhhshsh", true},
        {"into the gym", [](GuideText& g) { g.isGymDoor = true; }, true, "hhhhhhhshhh", true},
        {"an exercise", [](GuideText& g) { g.isExercisePoint = g.isBicep = true; }, true, "hhhhhhhshhs",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* touch = rigs::Part(nullptr, "Touch", true)->AddComponent<TouchController>();
        // Eleven zones are needed because the loops below ask for zones 0 to 10, one for each
        // letter of shownAfter.
        touch->zones.resize(11);
        touch->sticks.resize(1);
        for (int zone = 0; zone < 11; ++zone) touch->HideZone(zone);
        touch->ShowZone(7);  // not the guide's: left as it is
        // The two rows for the normal buttons differ at zone 2 alone, which is shown with guns in
        // the list and hidden with an empty one.
        Data::SetPurchaseGunsList(c.gunsBought ? std::vector<int>{0, 3} : std::vector<int>{});
        G::isShootControlOn = true;
        rigs::Point p = Point(c.flags, rigs::Part(nullptr, "Interior", false));
        p.guide->touchControl = touch;
        // Called directly, without a contact or a wait, so this checks the second half by itself
        // with no hero in the scene.
        p.guide->FadeOut();
        std::string shown;
        for (int zone = 0; zone < 11; ++zone) {
            const TouchZone& z = *touch->GetZone(zone);
            // A zone has a picture and a touch response, and the two must change together; the
            // letter below is taken from the response alone.
            EXPECT_EQ(z.hideGraphics, !z.reportPresses)
                << "zone " << zone << " is shown or hidden as a whole";
            shown += z.reportPresses ? 's' : 'h';
        }
        EXPECT_EQ(shown, c.shownAfter);
        EXPECT_EQ(touch->GetStick(0)->enabled, c.stick);
        EXPECT_EQ(G::isShootControlOn, !p.guide->isClubePoint && !p.guide->isExercisePoint);
    }
}

TEST_F(GuideInteriorTest, AnExerciseStartsWhereItsEquipmentIs) {
    struct Case {
        std::function<void(GuideText&)> flags;
        const char* parameter;
        // Running has no equipment flag of its own, so its row expects both to stay false.
        bool bicep, weight;
    } cases[] = {{[](GuideText& g) { g.isBicep = true; }, "exbicep", true, false},
                 {[](GuideText& g) { g.isWeight = true; }, "exweight", false, true},
                 {[](GuideText& g) { g.isRunning = true; }, "exrunning", false, false}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // Without this the bicep row's equipment flag would still be set when the weight row
        // checks that it is off.
        G::ResetForTests();
        rigs::Point p = Point(
            [&](GuideText& g) {
                g.isExercisePoint = true;
                c.flags(g);
            },
            nullptr);
        // Point builds its door at the origin, so it is moved here to keep the rows 60 apart and
        // each hero away from the other doors.
        p.go->transform().SetPosition({x, 0, 0});
        rigs::Hero hero = Hero({x + 20, 0, 0});
        x += 60;
        Step(2);
        Enter(*hero.go, p);
        EXPECT_FALSE(p.go->activeSelf()) << "the next point takes over at once";
        EXPECT_TRUE(p.next->activeSelf());
        // The point's object has been off since the contact, yet FadeOut must still run on it: the
        // pending call has to outlive the deactivation.
        scope.Seconds(3.1f);
        EXPECT_EQ(hero.go->transform().position(), inside->transform().position());
        // An exercise also turns the hero to face as its place does, here by 90 degrees, besides
        // moving him there.
        EXPECT_EQ(hero.go->transform().rotation(), inside->transform().rotation());
        EXPECT_TRUE(hero.go->GetComponent<Animator>()->GetBool(c.parameter));
        EXPECT_EQ(G::isBicepEquipment, c.bicep);
        EXPECT_EQ(G::isWeightEquipment, c.weight);
        hero.go->SetActive(false);
    }
}

}  // namespace
