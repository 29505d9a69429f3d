// The parts of the city scene, each built by its own file, in the order main() writes them.
#pragma once

#include <string>
#include <vector>

#include "Scene.h"

namespace citygen {

// Streets.cpp: the city root, the ground, the streets and the traffic's road nodes; returns the
// number of road nodes.
int BuildStreets(SceneWriter& w, const json& layout, const Grid& grid);
// Streets.cpp: the parked cars, the vehicle camera and the traffic manager; returns the number of
// parked cars. `contentDir` is where the prefabs are read from.
int BuildTraffic(SceneWriter& w, const json& layout, const std::string& contentDir);
// Streets.cpp: a vehicle prefab with nobody in it (its AI driver's objects left out), standing for
// good wherever the city puts it.
json ParkedCopy(const json& prefab);
// Showroom.cpp: the showroom's cars near the start, each with its buy marker, and the controller that
// opens the owned ones; returns how many cars.
int BuildShowroom(SceneWriter& w, const json& layout, const std::string& contentDir);
// Showroom.cpp: the parked police cars with their armed officers; returns how many.
int BuildPoliceCars(SceneWriter& w, const json& layout, const std::string& contentDir);

// Buildings.cpp: one building on every block but the park's; returns how many.
int BuildBuildings(SceneWriter& w, const json& layout, const Grid& grid);

// Heroes.cpp: the hero characters, the spawn points and the selection screen's vehicles.
struct Heroes {
    std::vector<std::string> ids;  // in selection-screen order
    std::string human;             // the first copy of the hero prefab ("" if none)
    struct Robot {
        std::string hero, car;  // a robot hero and its own car
    };
    std::vector<Robot> robots;
    std::vector<std::string> spawnIds;
    std::vector<std::string> vehicles;  // the selection screen's, in its order (inactive)
};
Heroes BuildHeroes(SceneWriter& w, const json& layout, const std::string& contentDir);
// Heroes.cpp: points the heroes' control at the HUD's on-foot buttons, and a robot and its car at their
// to-car and to-robot buttons (once the HUD exists).
void LinkHeroToHud(SceneWriter& w, const Heroes& heroes);
// Stores.cpp: the gun shop, the shop panel, the video store and the showroom's buy points (after the
// HUD, the showroom and the heroes).
void BuildStores(SceneWriter& w, const json& layout, const std::string& contentDir, const Heroes& heroes);

// Hud.cpp: the gameplay HUD with its panels, touch controls and maps, on the "hud" object.
void BuildHud(SceneWriter& w, const json& hudLayout);
// UI rectangles in canvas units of the 1280 x 720 reference (Hud.cpp). `Corner` pins a rectangle to
// a point of its parent (anchor = pivot, the offset running inward); `Fill` stretches it over the
// parent less the insets.
json Corner(double ax, double ay, double x, double y, double wd, double ht);
json Fill(double left = 0, double bottom = 0, double right = 0, double top = 0);

// Dialogue.cpp: the guide's dialogue panel with its ad placement object, and the full-screen white
// fader, on the HUD (after BuildHud). Guide points name them by these ids.
constexpr const char* kGuideController = "ui_guide";   // carries the GuidController
constexpr const char* kWhiteFader = "ui_whiteScreen";  // carries the FadeInFadeOut
void BuildDialogue(SceneWriter& w);

// Gameplay.cpp: what the bootstrap switches on, the gameplay camera and the sun.
void BuildCameraAndSwitchedObjects(SceneWriter& w, const json& layout);
// Gameplay.cpp: health bags and money; returns how many.
int BuildPickups(SceneWriter& w, const json& layout, const std::string& contentDir);
int BuildSparringPartners(SceneWriter& w, const json& layout, const std::string& contentDir);
// People.cpp: the enemy groups, police, dancers and crowds of the layout's "people"; returns how many.
int BuildPeople(SceneWriter& w, const json& layout, const std::string& contentDir);
// The enemy groups that wait for the hero at their trigger volumes, some of them in waves.
int BuildEnemyGroups(SceneWriter& w, const json& layout, const std::string& contentDir);
// Guns.cpp: the effects pool and the targets to shoot at; returns how many targets.
int BuildGunRange(SceneWriter& w, const json& layout, const std::string& contentDir);
// Park.cpp: whether block (i, j) is the park's (no building there).
bool IsParkBlock(const json& layout, int i, int j);
// Park.cpp: the park with its pond of deadly water and the fruit stand; returns the number of its
// targets. The stand's mission-failed panel is the HUD's "ui_missionFailed".
int BuildPark(SceneWriter& w, const json& layout, const Grid& grid, const std::string& contentDir);
// Missions.cpp: the mission chain's guide points (the first is the bootstrap's first point), the
// gym, club and house interiors and the taxi's fare; returns the number of points.
int BuildMissions(SceneWriter& w, const json& layout, const std::string& contentDir);
// Coins.cpp: rows of road coins in both lanes of the layout's "coins" rows; returns how many coins.
int BuildRoadCoins(SceneWriter& w, const json& layout, const std::string& contentDir);
// Race.cpp: the race round the outer ring road under the race HUD (after the bootstrap); returns the
// number of checkpoints.
int BuildRace(SceneWriter& w, const json& layout, const Grid& grid, const std::string& contentDir);
// Stunt.cpp: the ramp track north of the city with its finishes and cars; the level set-up's records
// (LevelPlace) of its mega-ramp levels (one per car) and its timed stunt levels.
struct StuntLevels {
    json megaRamp = json::array(), stunt = json::array();
};
StuntLevels BuildStuntTrack(SceneWriter& w, const json& layout, const std::string& contentDir);
// Levels.cpp: the chase and shooting levels, the level HUD and the level set-up that stages the
// menu's choice (after the enemy groups, the bootstrap and the stunt track); returns how many levels.
int BuildLevels(SceneWriter& w, const json& layout, const std::string& contentDir, const StuntLevels& stunt);
// SideGames.cpp: the ball court, the hero's ball throw and its HUD button, the bottle range and the
// explosive barrels of the layout's "sideGames" (after the HUD and the heroes); returns how many
// balls, bottles and barrels.
int BuildSideGames(SceneWriter& w, const json& layout, const std::string& contentDir, const Heroes& heroes);
// Gameplay.cpp: the level goals, the bootstrap, the progress record and the sound manager.
void BuildGameControl(SceneWriter& w, const json& layout, const Heroes& heroes);
// Water.cpp: the swimming pool, the shallow puddles, the gym's data (in the gym room, after the
// missions) and the surface walker's corner; returns the number of pools and puddles.
int BuildWater(SceneWriter& w, const json& layout);

// Gameplay.cpp: the progress store's behaviour and the sound manager with its sources (part of
// BuildGameControl; a side scene without the bootstrap has them too).
void BuildSoundAndProgress(SceneWriter& w);
// FreeCash.cpp: the "FreeCashMode" scene (a layout with "scene": "FreeCashMode"): a corner of the
// city, the hero in shoot control, the HUD, and the shooting challenge's bottles; returns the number
// of bottles.
int BuildFreeCash(SceneWriter& w, const json& layout, const std::string& contentDir);

// SceneEffects.cpp: the flickering street lamps, spinning props and animated neon lines of the
// layout's "sceneEffects"; returns how many.
int BuildSceneEffects(SceneWriter& w, const json& layout);

}  // namespace citygen
