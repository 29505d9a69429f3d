// The mission chain: the guide points the hero follows from his start through the city, the gym,
// the dance club and the house he visits on the way (closed rooms far outside the city, switched on
// while he is in them and the city is switched off), and the taxi fare he drives.
//
// Every point is a trigger sphere with a GuideText, a marker (particles over a ring on the ground)
// and a map icon. The city's points sit under the bootstrap's GamePoints; a room's points sit in
// the room, so they are there only while it is. Points start switched off: the bootstrap switches on
// the first (its firstPoint, the layout's first point) and each point its successors.
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "City.h"

namespace citygen {

namespace {

// The flags and numbers of a guide point the layout may set, copied as they stand.
const std::vector<std::string> kFlags = {
    "isDialoguePoint", "isMoneyRecieve",  "isPassengerPoint", "isPassengerDrop",  "isWeaoponPickUpPoint",
    "isPizzaShop",     "isFadeScreen",    "isClubePoint",     "isClubePointExit", "isGymDoor",
    "isGymDoorExit",   "isExercisePoint", "isBicep",          "isWeight",         "isRunning",
    "isMainControl",   "isShowRoomPoint", "isArrowHide",      "isDoorPoint",      "isEnterDoor",
    "isExitDoor"};

// The rest of what a point of the layout may say.
const std::set<std::string> kPointFields = {
    "key",           "name",          "Id",   "at",        "in",
    "radius",        "vehicle",       "next", "moneyGive", "sentenceList",
    "exercisePoint", "playerPosition"};

// What the mission chain adds is out of the navmesh: the rings are paint on the street (a walker
// would stand a navmesh cell above the street on one), and nobody walks the rooms.
const json kOffNavmesh = {{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}};

struct Point2 {
    double x = 0, z = 0;
};

Point2 At(const json& at, const std::string& what) {
    if (!at.is_array() || at.size() < 2) throw std::runtime_error(what + ": \"at\" needs [x, z]");
    return {at.at(0).get<double>(), at.at(1).get<double>()};
}

// The root id of the room the layout names.
const std::string& RoomOf(const std::map<std::string, std::string>& rooms, const std::string& key,
                          const std::string& what) {
    const auto it = rooms.find(key);
    if (it == rooms.end()) throw std::runtime_error(what + ": no interior \"" + key + "\"");
    return it->second;
}

// A flat box without a collider.
void Visual(SceneWriter& w, const std::string& id, const std::string& parent, double x, double y, double z,
            double sx, double sy, double sz, const std::string& color, const std::string& mesh = "Cube") {
    json& o = w.Add(id, id, parent);
    o["transform"] = {{"position", Vec(x, y, z)}, {"scale", Vec(sx, sy, sz)}};
    o["components"] = json::array({Renderer(mesh, color)});
}

json PointLight(const std::string& color, double intensity, double range) {
    return json{{"type", "Light"},
                {"lightType", "Point"},
                {"color", color},
                {"intensity", intensity},
                {"range", range}};
}

// A closed room: floor, four walls with a door frame in the south wall, a ceiling, and lamps. The
// walls are rope surfaces, so the camera's line of sight keeps it inside the room.
void BuildRoom(SceneWriter& w, const std::string& id, const json& spec, double x, double z) {
    const double sx = spec.at("size").at(0), h = spec.at("size").at(1), sz = spec.at("size").at(2);
    const std::string floor = spec.value("floor", "#777777"), wall = spec.value("wall", "#cccccc");
    json& root = w.Add(id, spec.value("name", id));
    root["active"] = false;
    root["transform"] = {{"position", Vec(x, 0, z)}};
    root["components"] = json::array({kOffNavmesh});
    const double t = 0.4;
    StaticBox(w, id + "_floor", "Floor", id, 0, -0.25, 0, sx + 2 * t, 0.5, sz + 2 * t, 0, floor);
    StaticBox(w, id + "_ceiling", "Ceiling", id, 0, h + t / 2, 0, sx + 2 * t, t, sz + 2 * t, 12, wall);
    StaticBox(w, id + "_wallN", "WallNorth", id, 0, h / 2, sz / 2 + t / 2, sx + 2 * t, h, t, 12, wall);
    StaticBox(w, id + "_wallS", "WallSouth", id, 0, h / 2, -sz / 2 - t / 2, sx + 2 * t, h, t, 12, wall);
    StaticBox(w, id + "_wallE", "WallEast", id, sx / 2 + t / 2, h / 2, 0, t, h, sz, 12, wall);
    StaticBox(w, id + "_wallW", "WallWest", id, -sx / 2 - t / 2, h / 2, 0, t, h, sz, 12, wall);
    // The way out: a door drawn on the south wall where the exit point stands.
    Visual(w, id + "_door", id, 0, 1.1, -sz / 2 + 0.02, 1.4, 2.2, 0.06, "#5a3b24");
    // Lamps under the ceiling, a row along the room.
    for (int k = 0; k < 2; ++k) {
        json& lamp = w.Add(id + "_lamp" + std::to_string(k), "Lamp" + std::to_string(k), id);
        lamp["transform"] = {{"position", Vec(0, h - 0.3, (k == 0 ? -1 : 1) * sz / 4)}};
        lamp["components"] = json::array({PointLight("#fff4e0", 1.2, std::max(sx, sz))});
        Visual(w, id + "_lampShade" + std::to_string(k), id + "_lamp" + std::to_string(k), 0, 0.1, 0, 1.2,
               0.1, 0.6, "#fffbe8");
    }
}

// The gym: a curl bench with dumbbells, a barbell on its rack and a treadmill along the north wall,
// mats and a mirror. The hero holds his own dumbbells and barbell (his gym items) while he works.
void GymEquipment(SceneWriter& w, const std::string& id, const json& spec) {
    const double sz = spec.at("size").at(2), back = sz / 2 - 2.5;
    // curl bench
    Visual(w, id + "_bench", id, -6, 0.25, back + 1, 0.5, 0.5, 1.6, "#26282c");
    Visual(w, id + "_benchPad", id, -6, 0.52, back + 1, 0.45, 0.08, 1.5, "#b3262a");
    Visual(w, id + "_dumbbellRack", id, -7.6, 0.45, back + 1.6, 0.6, 0.9, 2.2, "#3b3f45");
    for (int k = 0; k < 4; ++k)
        Visual(w, id + "_rackDumbbell" + std::to_string(k), id, -7.6, 0.95, back + 0.8 + 0.5 * k, 0.5, 0.12,
               0.12, "#8a8f98", "Cylinder");
    // barbell rack
    Visual(w, id + "_rackPostL", id, -1, 0.8, back + 1.6, 0.1, 1.6, 0.1, "#3b3f45");
    Visual(w, id + "_rackPostR", id, 1, 0.8, back + 1.6, 0.1, 1.6, 0.1, "#3b3f45");
    Visual(w, id + "_rackBar", id, 0, 1.5, back + 1.6, 2.4, 0.05, 0.05, "#c0c6cc");
    Visual(w, id + "_plates", id, 0, 0.03, back + 0.2, 2.6, 0.06, 2.2, "#2a2a2a");
    // treadmill
    Visual(w, id + "_treadmill", id, 6, 0.025, back + 0.9, 1, 0.05, 2.4, "#1d1d1f");
    Visual(w, id + "_treadmillBelt", id, 6, 0.055, back + 0.9, 0.8, 0.01, 2.2, "#3a3a3c");
    Visual(w, id + "_treadmillPost", id, 6, 0.65, back + 2.0, 0.8, 1.1, 0.1, "#3b3f45");
    Visual(w, id + "_treadmillConsole", id, 6, 1.2, back + 2.0, 0.8, 0.1, 0.35, "#59a6ff");
    // mirror along the north wall and mats
    Visual(w, id + "_mirror", id, 0, 1.6, sz / 2 - 0.03, 16, 1.8, 0.04, "#b8d8e8");
    Visual(w, id + "_mat", id, -3, 0.02, -2, 6, 0.03, 3, "#2f5fb3");
}

// The club: a dance floor of lit tiles, a DJ booth, a bar, a mirror ball and coloured lights.
void ClubFittings(SceneWriter& w, const std::string& id, const json& spec) {
    const double sx = spec.at("size").at(0), sz = spec.at("size").at(2), h = spec.at("size").at(1);
    const std::vector<std::string> tiles = {"materials/club_tile_pink.json", "materials/club_tile_blue.json",
                                            "materials/club_tile_gold.json"};
    w.Add(id + "_danceFloor", "DanceFloor", id);
    int n = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            json& tile =
                w.Add(id + "_tile" + std::to_string(n), "Tile" + std::to_string(n), id + "_danceFloor");
            tile["transform"] = {{"position", Vec(-3.75 + 1.5 * i, 0.02, -2.75 + 1.5 * j)},
                                 {"scale", Vec(1.44, 0.03, 1.44)}};
            tile["components"] = json::array({json{{"type", "MeshRenderer"},
                                                   {"mesh", "Cube"},
                                                   {"material", json{{"asset", tiles[(i + j) % 3]}}}}});
            ++n;
        }
    Visual(w, id + "_djBooth", id, 0, 0.6, sz / 2 - 1.2, 4, 1.2, 1.2, "#3a2a4a");
    Visual(w, id + "_djDecks", id, 0, 1.23, sz / 2 - 1.2, 2.4, 0.06, 0.8, "#101014");
    Visual(w, id + "_bar", id, sx / 2 - 1, 0.55, 0, 1.2, 1.1, 8, "#5a3b24");
    json& ball = w.Add(id + "_mirrorBall", "MirrorBall", id);
    ball["transform"] = {{"position", Vec(0, h - 1, 0.5)}, {"scale", Vec(0.7, 0.7, 0.7)}};
    ball["components"] = json::array({json{{"type", "MeshRenderer"},
                                           {"mesh", "Sphere"},
                                           {"material", json{{"asset", "materials/club_ball.json"}}}}});
    const struct {
        double x, z;
        const char* color;
    } lights[] = {{-5, -4, "#ff3cc8"}, {5, -4, "#3c8cff"}, {-5, 4, "#3cffb4"}, {5, 4, "#ffb43c"}};
    int k = 0;
    for (const auto& l : lights) {
        json& o = w.Add(id + "_light" + std::to_string(k), "ClubLight" + std::to_string(k), id);
        o["transform"] = {{"position", Vec(l.x, h - 0.6, l.z)}};
        o["components"] = json::array({PointLight(l.color, 2.5, 9)});
        ++k;
    }
    // The speakers by the booth play the club's music while the room is on (the sound manager plays
    // it for the player; these are what he sees).
    for (int s = 0; s < 2; ++s)
        Visual(w, id + "_speaker" + std::to_string(s), id, s == 0 ? -3 : 3, 1, sz / 2 - 0.8, 1, 2, 0.8,
               "#141414");
}

// Dee's flat: a sofa, a table, a bed, a rug and a crate.
void HouseFurniture(SceneWriter& w, const std::string& id, const json& spec) {
    const double sz = spec.at("size").at(2);
    Visual(w, id + "_rug", id, 0, 0.015, 0.5, 5, 0.02, 3.5, "#8c2f39");
    Visual(w, id + "_sofa", id, -3.5, 0.35, sz / 2 - 1, 2.6, 0.7, 0.9, "#3f5a6b");
    Visual(w, id + "_sofaBack", id, -3.5, 0.8, sz / 2 - 0.5, 2.6, 0.6, 0.2, "#3f5a6b");
    Visual(w, id + "_table", id, 0, 0.4, 1, 1.6, 0.08, 0.9, "#6b4a2e");
    Visual(w, id + "_bed", id, 4, 0.3, sz / 2 - 1.3, 1.6, 0.6, 2.2, "#e8e8f0");
    Visual(w, id + "_crate", id, 4.5, 0.35, -2.5, 0.8, 0.7, 0.8, "#7a6a3a");
}

// A front in the city: a door and a sign over it on a building's face, so the player sees where
// a room's door point leads.
void Front(SceneWriter& w, const json& front, int k) {
    const std::string id = "missionFront" + std::to_string(k);
    const Point2 at = At(front.at("at"), "missions.fronts");
    json& o = w.Add(id, front.value("name", id), "city");
    o["transform"] = {{"position", Vec(at.x, 0, at.z)}, {"rotation", Vec(0, front.value("yaw", 0.0), 0)}};
    o["components"] = json::array({kOffNavmesh});
    Visual(w, id + "_door", id, 0, 1.2, -0.05, 1.6, 2.4, 0.1, "#2a2a2a");
    Visual(w, id + "_frame", id, 0, 2.5, -0.08, 2.2, 0.2, 0.16, front.value("color", "#ffffff"));
    Visual(w, id + "_sign", id, 0, 3.4, -0.1, 3.2, 0.9, 0.2, front.value("color", "#ffffff"));
}

std::string KindColor(const json& p) {
    if (p.value("vehicle", false)) return "#5cd65c";
    if (p.value("isExercisePoint", false)) return "#ff8a3c";
    if (p.value("isDialoguePoint", false)) return "#ffd23c";
    return "#3cc8ff";  // doors in and out
}

// The marker: sparks rising from a see-through ring on the ground inside a faint column of light
// that shows the point from down the street, all hidden once the point is used.
void Marker(SceneWriter& w, const std::string& pointId, double radius, const std::string& color) {
    json& m = w.Add(pointId + "_marker", "Marker", pointId);
    m["components"] = json::array({kOffNavmesh, json{{"type", "ParticleSystem"},
                                                     {"loop", true},
                                                     {"playOnAwake", true},
                                                     {"duration", 1},
                                                     {"startLifetime", 1.6},
                                                     {"startSpeed", 1.8},
                                                     {"startSize", 0.28},
                                                     {"endSize", 0.06},
                                                     {"startColor", color},
                                                     {"endColor", color + "00"},
                                                     {"rateOverTime", 36},
                                                     {"maxParticles", 64},
                                                     {"coneAngle", 12},
                                                     {"gravityModifier", 0}}});
    Visual(w, pointId + "_ring", pointId + "_marker", 0, 0.03, 0, 2 * radius, 0.02, 2 * radius, color + "90",
           "Cylinder");
    Visual(w, pointId + "_column", pointId + "_marker", 0, 2, 0, 0.6 * radius, 2, 0.6 * radius, color + "38",
           "Cylinder");
}

// The parked cars and bikes of the city (Streets.cpp), by the root ids their copies get.
json ParkedBodies(const json& layout, const std::string& contentDir) {
    const auto& traffic = layout.value("traffic", json::object());
    const std::string carPrefab = traffic.value("carPrefab", std::string("prefabs/traffic_car.json"));
    const std::string bikePrefab = traffic.value("bikePrefab", std::string("prefabs/bike.json"));
    json bodies = json::array();
    int k = 0;
    const auto add = [&](const json& pc, const std::string& defaultPrefab) {
        const std::string path = pc.size() > 3 ? pc.at(3).get<std::string>() : defaultPrefab;
        const json prefab = ReadJson(contentDir + "/" + path);
        const std::string root =
            "parked" + std::to_string(k++) + "_" + prefab.at("objects").at(0).at("id").get<std::string>();
        bodies.push_back(RefComponent(root, "Rigidbody"));
    };
    for (const auto& pc : traffic.value("parkedCars", json::array())) add(pc, carPrefab);
    for (const auto& pb : traffic.value("parkedBikes", json::array())) add(pb, bikePrefab);
    return bodies;
}

}  // namespace

int BuildMissions(SceneWriter& w, const json& layout, const std::string& contentDir) {
    if (!layout.contains("missions")) return 0;
    const auto& missions = layout["missions"];
    const double radius = missions.value("radius", 1.6), vehicleRadius = missions.value("vehicleRadius", 4.0);

    // The rooms, far off the city's ground: while the hero is in one, the city is switched off.
    std::map<std::string, std::string> rooms;
    const json interiors = missions.value("interiors", json::object());
    for (const auto& [key, spec] : interiors.items()) {
        const std::string id = key + "Interior";
        const Point2 at = At(spec.at("at"), "missions.interiors." + key);
        BuildRoom(w, id, spec, at.x, at.z);
        if (key == "gym") GymEquipment(w, id, spec);
        if (key == "club") ClubFittings(w, id, spec);
        if (key == "house") HouseFurniture(w, id, spec);
        rooms[key] = id;
    }
    int k = 0;
    const json fronts = missions.value("fronts", json::array());
    for (const auto& front : fronts) Front(w, front, k++);

    // Where the hero is put going in and out, and for an exercise: plain transforms, in their room.
    w.Add("missionPlaces", "MissionPlaces");
    int places = 0;
    const auto place = [&](const json& spec, const std::string& what) {
        const std::string id = "missionPlace" + std::to_string(places++);
        const auto& at = spec.at("at");
        if (!at.is_array() || at.size() < 3) throw std::runtime_error(what + ": a place needs [x, z, yaw]");
        std::string parent = "missionPlaces";
        if (spec.contains("in")) parent = RoomOf(rooms, spec["in"].get<std::string>(), what);
        json& o = w.Add(id, what, parent);
        o["transform"] = {{"position", Vec(at.at(0).get<double>(), 0.05, at.at(1).get<double>())},
                          {"rotation", Vec(0, at.at(2).get<double>(), 0)}};
        return json::array({RefComponent(id, "Transform")});
    };

    // The points, first their ids (successors may come later in the list).
    const auto& points = missions.at("points");
    if (points.empty()) throw std::runtime_error("missions.points is empty");
    std::map<std::string, std::string> idOf;
    std::set<std::string> names;
    std::set<int> numbers;
    if (points[0].contains("in"))
        throw std::runtime_error(
            "missions.points: the first point (the bootstrap's) must be in the city, not \"in\" a room");
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string key = points[i].at("key");
        // A misspelt flag would leave the point without its step and say nothing.
        for (const auto& [field, value] : points[i].items())
            if (!kPointFields.count(field) && std::find(kFlags.begin(), kFlags.end(), field) == kFlags.end())
                throw std::runtime_error("missions.points." + key + ": unknown field \"" + field + "\"");
        // A point's Id keys its visited flag in the player's progress: fixed in the layout, so a
        // point put into the chain later leaves the others' flags as they were.
        const int number = points[i].at("Id").get<int>();
        if (number <= 0 || !numbers.insert(number).second)
            throw std::runtime_error("missions.points." + key +
                                     ": \"Id\" must be a number above 0 no other point has");
        // The first point is the bootstrap's first point (Gameplay.cpp), under GamePoints.
        const std::string id = i == 0 ? std::string("firstPoint") : "point_" + key;
        if (!idOf.emplace(key, id).second) throw std::runtime_error("missions.points: \"" + key + "\" twice");
        if (!names.insert(points[i].at("name").get<std::string>()).second)
            throw std::runtime_error("missions.points: the name of \"" + key + "\" twice");
    }

    const json cars = ParkedBodies(layout, contentDir);
    std::string passengerRoot;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = points[i];
        const std::string key = p.at("key"), id = idOf.at(key), what = "missions.points." + key;
        const bool vehicle = p.value("vehicle", false);
        const double r = p.value("radius", vehicle ? vehicleRadius : radius);
        Point2 at = At(p.at("at"), what);
        std::string parent = "gamePoints";
        if (p.contains("in")) parent = RoomOf(rooms, p["in"].get<std::string>(), what);

        {
            json& o = i == 0 ? w.Last("firstPoint") : w.Add(id, "", parent);
            o["name"] = p.at("name");
            o["active"] = false;
            o["layer"] = 2;  // a trigger: out of the shots' way
            o["transform"] = {{"position", Vec(at.x, 0, at.z)}};
        }

        json next = json::array();
        const json successors = p.value("next", json::array());
        for (const auto& n : successors) {
            const auto it = idOf.find(n.get<std::string>());
            if (it == idOf.end())
                throw std::runtime_error(what + ": no point \"" + n.get<std::string>() + "\" to follow");
            next.push_back(Ref(it->second));
        }
        json guide = {{"type", "GuideText"},
                      {"Id", p.at("Id")},
                      {"particle", Ref(id + "_marker")},
                      {"mapIcon", RefComponent(id, "MapIcon")},
                      {"nextPoint", next},
                      {"guidController", RefComponent(kGuideController, "GuidController")},
                      {"fadeInOut", RefComponent(kWhiteFader, "FadeInFadeOut")},
                      {"touchControl", RefComponent("ui_touchControls", "TouchController")},
                      {"gameController", RefComponent("gameController", "GameController")},
                      {"soundManager", RefComponent("soundManager", "SoundManger")},
                      {"creatAI", RefComponent("trafficManager", "TrafficManager")},
                      {"cars", cars}};
        for (const auto& flag : kFlags)
            if (p.value(flag, false)) guide[flag] = true;
        if (p.contains("moneyGive")) guide["moneyGive"] = p["moneyGive"];
        if (p.contains("sentenceList")) guide["sentenceList"] = p["sentenceList"];
        if (p.contains("exercisePoint"))
            guide["exercisePoint"] = place(p["exercisePoint"], p.at("name").get<std::string>() + "Place");
        if (p.contains("playerPosition"))
            guide["playerPosition"] = place(p["playerPosition"], p.at("name").get<std::string>() + "Place");
        if (rooms.count("gym")) guide["GymInterior"] = Ref(rooms.at("gym"));
        if (rooms.count("club")) guide["clubInterior"] = Ref(rooms.at("club"));
        if (rooms.count("house")) guide["houseInetrior"] = Ref(rooms.at("house"));

        // The taxi's fare waits on the pavement by the pick-up, there only while the point is.
        if (p.value("isPassengerPoint", false) && missions.contains("passenger")) {
            const auto& pass = missions["passenger"];
            const json prefab =
                ReadJson(contentDir + "/" + pass.value("prefab", std::string("prefabs/passenger.json")));
            const auto& pa = pass.at("at");
            passengerRoot =
                CopyPrefab(w, prefab, "fare_", id, pa.at(0).get<double>() - at.x, 0,
                           pa.at(1).get<double>() - at.z, pa.size() > 2 ? pa.at(2).get<double>() : 0.0);
            json& fare = w.Last(passengerRoot);
            fare["name"] = pass.value("name", std::string("TaxiPassenger"));
            // He stands until the pick-up point switches him on.
            for (auto& c : fare["components"])
                if (c.value("type", "") == "AIPassenger") c["enabled"] = false;
            guide["aiPassenger"] = RefComponent(passengerRoot, "AIPassenger");
        }

        const std::string color = KindColor(p);
        w.Last(id)["components"] = json::array({
            json{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", r}, {"center", Vec(0, 1, 0)}},
            json{{"type", "MapIcon"}, {"color", color}, {"size", 18}, {"clampToBorder", true}},
            guide,
        });
        Marker(w, id, r, color);
    }
    return static_cast<int>(points.size());
}

}  // namespace citygen
