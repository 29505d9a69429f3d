// Turns the hand-written city layout (tools/city/layout.json) into the gameplay scene file.
// Deterministic: the same layout gives the same scene, byte for byte.
//
//   citygen LAYOUT OUTPUT
//
// Each part of the city is built by its own file (City.h lists them); this writes them in order.
// A layout with "scene": "FreeCashMode" is the shooting challenge's scene instead (FreeCash.cpp).
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include "City.h"

using namespace citygen;

namespace {

// The content folder the prefabs are read from: the output is content/scenes/<file>.
std::string ContentDirOf(const std::string& output) {
    std::string out = output;
    for (int up = 0; up < 2; ++up) {
        const size_t slash = out.find_last_of('/');
        out = slash == std::string::npos ? std::string(".") : out.substr(0, slash);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: citygen LAYOUT OUTPUT\n");
        return 2;
    }
    json layout;
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot be read");
        layout = json::parse(in);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "citygen: %s: %s\n", argv[1], e.what());
        return 1;
    }
    try {
        const Grid grid = Grid::FromLayout(layout);
        const std::string contentDir = ContentDirOf(argv[2]);

        SceneWriter w;
        if (layout.value("scene", std::string()) == "FreeCashMode") {
            const int bottles = BuildFreeCash(w, layout, contentDir);
            std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
            out << w.Build().dump(1) << "\n";
            std::printf("citygen: the shooting challenge, %d bottles -> %s\n", bottles, argv[2]);
            return 0;
        }
        const int nodeCount = BuildStreets(w, layout, grid);
        const int buildings = BuildBuildings(w, layout, grid);
        const Heroes heroes = BuildHeroes(w, layout, contentDir);
        BuildCameraAndSwitchedObjects(w, layout);
        const int parked = BuildTraffic(w, layout, contentDir) + BuildShowroom(w, layout, contentDir) +
                           BuildPoliceCars(w, layout, contentDir);
        // The HUD, its touch controls and maps; it carries the vehicle input manager (the HUD reads
        // its flags on its own object). Keyboard and mouse (control mode 1) is the desktop default.
        BuildHud(w, layout.value("hud", json::object()));
        BuildStores(w, layout, contentDir, heroes);  // its panels under the dialogue and the fader
        BuildDialogue(w);
        LinkHeroToHud(w, heroes);
        const int pickups = BuildPickups(w, layout, contentDir) + BuildRoadCoins(w, layout, contentDir);
        const int partners = BuildSparringPartners(w, layout, contentDir);
        const int targets = BuildGunRange(w, layout, contentDir);
        BuildSideGames(w, layout, contentDir, heroes);
        const int melons = BuildPark(w, layout, grid, contentDir);
        const int people = BuildPeople(w, layout, contentDir) + BuildEnemyGroups(w, layout, contentDir);
        const int points = BuildMissions(w, layout, contentDir);
        BuildGameControl(w, layout, heroes);
        const int checkPoints = BuildRace(w, layout, grid, contentDir);
        const StuntLevels stunt = BuildStuntTrack(w, layout, contentDir);
        const int levels = BuildLevels(w, layout, contentDir, stunt);
        const int waters = BuildWater(w, layout);
        const int effects = BuildSceneEffects(w, layout);

        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
        out << w.Build().dump(1) << "\n";
        std::printf(
            "citygen: %d buildings, %d road nodes, %d parked cars, %zu heroes, %zu spawn points, %d pickups, "
            "%d sparring partners, %d shooting targets, %d fruit-stand targets, %d people, %d guide points, "
            "%d race checkpoints, %d levels, %d pools and puddles, %d scene effects -> %s\n",
            buildings, nodeCount, parked, heroes.ids.size(), heroes.spawnIds.size(), pickups, partners,
            targets, melons, people, points, checkPoints, levels, waters, effects, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "citygen: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
