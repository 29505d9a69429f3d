// The race round the city's outer ring road. In the open world only its start point shows: the
// player's race car on its grid slot inside a marked trigger (RaceStartPoint). The rest is switched
// off until the start point puts the game in racing mode and the bootstrap turns on the race HUD
// ("RaceHUD"): the track with its numbered checkpoints and the finish, the rivals on the grid, the
// ranking and the start's countdown.
//
// The ring is the four outermost streets, driven east along the south street first, then north,
// west and south again. Checkpoints stand every `spacing` metres from the start line round to just
// short of it, numbered 1, 2, ... in driving order, each on its node of the racing line; the finish is
// the start line itself, just behind the grid, so a car meets it only after the lap. Layout:
//   "race": { "start": 46, "spacing": 13.5, "rivals": 3, "prefab": "prefabs/traffic_car.json",
//             "grid": [[ahead, lane], ...] (the player's car first) }
#include <cmath>
#include <stdexcept>

#include "City.h"

namespace citygen {

namespace {

// A point of the ring at arc length `s` from the south-west corner: its position on the street's
// centre line and the driving direction (yaw).
struct RingPoint {
    double x = 0, z = 0, yaw = 0;
    double rightX = 0, rightZ = 0;  // the unit vector to the driver's right
};

RingPoint OnRing(const Grid& g, double s) {
    const double west = g.x0, east = g.x0 + g.blocksX * g.period;
    const double south = g.z0, north = g.z0 + g.blocksZ * g.period;
    const double sideX = east - west, sideZ = north - south;
    const double perimeter = 2 * (sideX + sideZ);
    s = std::fmod(std::fmod(s, perimeter) + perimeter, perimeter);
    RingPoint p;
    if (s < sideX) {  // east along the south street
        p = {west + s, south, 90, 0, -1};
    } else if ((s -= sideX) < sideZ) {  // north along the east street
        p = {east, south + s, 0, 1, 0};
    } else if ((s -= sideZ) < sideX) {  // west along the north street
        p = {east - s, north, 270, 0, 1};
    } else {  // south along the west street
        s -= sideX;
        p = {west, north - s, 180, -1, 0};
    }
    return p;
}

double Perimeter(const Grid& g) { return 2 * g.period * (g.blocksX + g.blocksZ); }

// A trigger across the whole street at a ring point, tagged `tag`, on the layer shots pass through.
json& Gate(SceneWriter& w, const Grid& g, const std::string& id, const std::string& name, const RingPoint& p,
           const std::string& tag) {
    json& o = w.Add(id, name, "raceGates");
    o["tag"] = tag;
    o["layer"] = 2;  // out of the shots' way
    o["transform"] = {{"position", Vec(p.x, 1.5, p.z)}, {"rotation", Vec(0, p.yaw, 0)}};
    o["components"] =
        json::array({json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(g.street, 3, 1)}}});
    return o;
}

json RaceLabel(const json& rect, const std::string& text, int size, const std::string& align,
               const std::string& color) {
    return json::array(
        {rect,
         json{{"type", "Text"}, {"text", text}, {"fontSize", size}, {"alignment", align}, {"color", color}}});
}

// The race's start point over the player's grid slot: a trigger the hero walks (or drives his race
// car) into, a gold ring and column round the slot, and the point's mark on the minimap. The trigger
// is out of the shots' way (layer 2).
void StartPoint(SceneWriter& w, double x, double z, double yaw) {
    const std::string gold = "#ffd24a";
    w.Add("raceStart", "RaceStart", "city");  // the point and the car, placed in world terms
    json& start = w.Add("raceStartPoint", "RaceStartPoint", "raceStart");
    start["layer"] = 2;
    start["transform"] = {{"position", Vec(x, 0, z)}, {"rotation", Vec(0, yaw, 0)}};
    start["components"] =
        json::array({json{{"type", "BoxCollider"},
                          {"isTrigger", true},
                          {"center", Vec(0, 1.5, 0)},
                          {"size", Vec(6, 3, 9)}},
                     json{{"type", "MapIcon"}, {"color", gold}, {"size", 20}, {"clampToBorder", true}},
                     json{{"type", "RaceStartPoint"}, {"marker", Ref("raceStart_marker")}}});
    json& marker = w.Add("raceStart_marker", "StartMarker", "raceStartPoint");
    marker["components"] = json::array({json{{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}});
    json& ring = w.Add("raceStart_ring", "Ring", "raceStart_marker");
    ring["transform"] = {{"position", Vec(0, 0.03, 0)}, {"scale", Vec(5.5, 0.02, 8.5)}};
    ring["components"] = json::array({Renderer("Cylinder", gold + "90")});
    json& column = w.Add("raceStart_column", "Column", "raceStart_marker");
    column["transform"] = {{"position", Vec(0, 2, 0)}, {"scale", Vec(3.5, 2, 6)}};
    column["components"] = json::array({Renderer("Cylinder", gold + "30")});
}

}  // namespace

int BuildRace(SceneWriter& w, const json& layout, const Grid& grid, const std::string& contentDir) {
    if (!layout.contains("race")) return 0;
    const json& race = layout["race"];
    const double laneWidth = layout.value("traffic", json::object()).value("laneWidth", grid.street / 4);
    const double start = race.value("start", 46.0), spacing = race.value("spacing", 13.5);
    if (spacing <= 1) throw std::runtime_error("race.spacing: must be more than the gates' 1 m depth");
    const json gridSlots = race.value("grid", json::array());
    const int rivals = race.value("rivals", 3);
    if (static_cast<int>(gridSlots.size()) < rivals + 1)
        throw std::runtime_error("race.grid: needs a slot for the player's car and each of the " +
                                 std::to_string(rivals) + " rivals");
    const std::string path = race.value("prefab", std::string("prefabs/traffic_car.json"));
    const json prefab = ReadJson(contentDir + "/" + path);

    // The whole race sits under the bootstrap's race HUD object, off until racing mode shows it.
    w.Add("raceTrack", "RaceTrack", "raceHud");
    // The gates on their own, for the HUD to take off the streets once the race is won.
    w.Add("raceGates", "RaceGates", "raceTrack");

    // The racing line: a one-way loop of road nodes of its own, one on the start line and one at
    // each checkpoint, so the rivals keep to the ring where the city's nodes would turn them off at
    // every crossing. The nodes are on only while the race is.
    const int checkPoints = static_cast<int>(std::floor((Perimeter(grid) - 1) / spacing));
    auto raceNode = [](int k) { return "raceNode" + std::to_string(k); };
    w.Add("raceNodes", "RaceNodes", "raceTrack");
    for (int k = 0; k <= checkPoints; ++k) {
        const RingPoint p = OnRing(grid, start + k * spacing);
        json& n = w.Add(raceNode(k), "RaceNode" + std::to_string(k), "raceNodes");
        n["transform"] = {{"position", Vec(p.x, 0, p.z)}};
        n["components"] = json::array(
            {json{{"type", "RoadNode"},
                  {"laneWidth", laneWidth},
                  {"mode", "OnWay"},
                  {"nextNode", RefComponent(raceNode(k == checkPoints ? 0 : k + 1), "RoadNode")},
                  {"previousNode", RefComponent(raceNode(k == 0 ? checkPoints : k - 1), "RoadNode")}}});
    }
    // Checkpoints all the way round, the last one a gate short of the start line.
    json nodes = json::array(), counters = json::array();
    for (int k = 1; k <= checkPoints; ++k) {
        const RingPoint p = OnRing(grid, start + k * spacing);
        const std::string id = "raceCheckPoint" + std::to_string(k);
        json& gate = Gate(w, grid, id, "CheckPoint" + std::to_string(k), p, "Node");
        gate["components"].push_back(json{{"type", "NodeCounter"}, {"CheckPointNum", k}});
        nodes.push_back(RefComponent(raceNode(k), "RoadNode"));
        counters.push_back(RefComponent(id, "NodeCounter"));
    }
    Gate(w, grid, "raceFinish", "FinishLine", OnRing(grid, start), "finishPoint")["components"].push_back(
        json{{"type", "RaceEndPoint"}});

    // The race HUD: the countdown in the middle, the rivals' places down the right.
    json& canvas = w.Add("raceCanvas", "RaceCanvas", "raceHud");
    canvas["layer"] = 5;
    canvas["components"] = json::array({json{{"type", "Canvas"},
                                             {"referenceResolution", {1280, 720}},
                                             {"matchWidthOrHeight", 0.5},
                                             {"sortingOrder", 5}},
                                        Fill()});
    json& counter = w.Add("raceCounter", "RaceCounter", "raceCanvas");
    counter["layer"] = 5;
    counter["components"] = RaceLabel(Corner(0.5, 0.5, 0, 60, 400, 160), "3", 120, "MiddleCenter", "#ffd24a");

    // The grid: slot 0 the player's car (empty, for the hero to take), the rivals behind the wheel
    // with their drivers off until the countdown ends.
    json balls = json::array(), drivers = json::array();
    std::string playerEntry;
    for (int k = 0; k <= rivals; ++k) {
        const json& slot = gridSlots.at(k);
        const double ahead = slot.at(0).get<double>(),
                     lane = slot.at(1).get<double>() - 0.5;  // lane 1 nearest the centre
        const RingPoint at = OnRing(grid, start + ahead);
        const double x = at.x + at.rightX * laneWidth * lane, z = at.z + at.rightZ * laneWidth * lane;
        const bool player = k == 0;
        const std::string prefix = player ? "racePlayer_" : "raceRival" + std::to_string(k) + "_";
        // The player's car waits on its slot in the open world, inside the race's start point; the
        // rivals appear with the race.
        if (player) StartPoint(w, x, z, at.yaw);
        const std::string car = CopyPrefab(w, player ? ParkedCopy(prefab) : prefab, prefix,
                                           player ? "raceStart" : "raceTrack", x, 0.3, z, at.yaw);
        json& carObj = w.Last(car);
        carObj["name"] = player ? "RacePlayerCar" : "RaceRival" + std::to_string(k);
        // Race cars are no traffic spawns: the far-away cleanup would take them off the track.
        json& comps = carObj["components"];
        for (size_t c = 0; c < comps.size(); ++c)
            if (comps[c].value("type", "") == "DestroySceneObject") comps.erase(c--);
        json entry = {{"type", "InfoItem"},
                      {"isPlayer", player},
                      {"target", RefComponent(raceNode(1), "Transform")},
                      {"nextNode", RefComponent(raceNode(1), "Transform")}};
        for (auto& comp : carObj["components"])
            if (comp.value("type", "") == "TrafficDriver") {
                if (player) {
                    comp["vehicleStatus"] = "EmptyOn";
                    comp["isAutoCar"] = true;
                } else {
                    comp["enabled"] = false;
                    comp["vehicleStatus"] = "AI";
                    comp["lane"] = "Right";
                    comp["currentNode"] = RefComponent(raceNode(0), "RoadNode");
                    comp["nextNode"] = RefComponent(raceNode(1), "RoadNode");
                }
            }
        if (!player) {
            const std::string n = std::to_string(k);
            const std::string row = "raceRivalRow" + n;
            json& r = w.Add(row, "RivalRow" + n, "raceCanvas");
            r["layer"] = 5;
            // Down the right, below the minimap and the in-car music buttons.
            r["components"] =
                json::array({Corner(1, 1, -16, -262 - 40.0 * k, 260, 36),
                             json{{"type", "Image"}, {"color", "#0b0d10a8"}, {"raycastTarget", false}}});
            json& name = w.Add(row + "_name", "RivalName" + n, row);
            name["layer"] = 5;
            name["components"] = RaceLabel(Fill(10, 0, 90, 0), "RIVAL " + n, 20, "MiddleLeft", "#ffffff");
            json& place = w.Add(row + "_place", "RivalPlace" + n, row);
            place["layer"] = 5;
            place["components"] = RaceLabel(Fill(170, 0, 10, 0), "-", 22, "MiddleRight", "#ffd24a");
            entry["ShowInfoText"] = RefComponent(row + "_place", "Text");
            drivers.push_back(RefComponent(car, "TrafficDriver"));
        }
        w.Last(car)["components"].push_back(entry);
        if (player) {
            playerEntry = car;
            for (auto& comp : w.Last("raceStartPoint")["components"])
                if (comp.value("type", "") == "RaceStartPoint") {
                    comp["raceCar"] = RefComponent(car, "CarComponents");
                    comp["playerEntry"] = RefComponent(car, "InfoItem");
                }
        } else
            balls.push_back(RefComponent(car, "InfoItem"));
    }

    w.Last("raceTrack")["components"] =
        json::array({json{{"type", "NodeAssigneHandler"}, {"nodes", nodes}, {"nodeCounters", counters}},
                     json{{"type", "PositionManager"}, {"allBalls", balls}}});
    w.Last("raceCanvas")["components"].push_back(json{{"type", "RaceStartCounter"},
                                                      {"CounterText", RefComponent("raceCounter", "Text")},
                                                      {"aiCars", drivers}});

    for (auto& comp : w.Last("hud")["components"])
        if (comp.value("type", "") == "GameUI") comp["raceTrackColliderColliders"] = Ref("raceGates");
    // The bootstrap's racing mode knows the player's entry.
    for (auto& comp : w.Last("gameController")["components"])
        if (comp.value("type", "") == "GameController")
            comp["racingModeHandler"]["infoItem"] = RefComponent(playerEntry, "InfoItem");
    return checkPoints;
}

}  // namespace citygen
