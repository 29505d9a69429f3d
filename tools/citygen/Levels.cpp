// The levels the menu's lists start, staged in the city by the level set-up (LevelSetup): the chase
// levels (enemies to kill and cars to wreck round a street of the city, the goals of the level
// manager's first levels), the shooting levels (the city's gangs, fought with a count of rounds) and,
// from Stunt.cpp, the ramp track's levels; the level HUD with its progress line and timer.
//
//   "levelSetup": {
//     "chase": [{"start": [x, z, yaw], "enemies": [prefab, ...], "places": [[x, z, yaw], ...],
//                "trigger": {"at": [x, z], "size": [sx, sz]}, "cars": [[x, z, yaw(, prefab)], ...]}],
//     "shooting": [{"gang": name, "start": [x, z, yaw], "bullets": n}] }
//
// Chase level k plays the goals of the layout's "levels"[k]; it must bring at least as many enemies
// and cars as those goals ask for. A shooting level names a group of "enemyGroups".
#include <stdexcept>
#include <string>

#include "City.h"

namespace citygen {

namespace {

json Place(const std::string& start, const json& objects, const std::string& goal) {
    return json{{"heroStart", RefComponent(start, "Transform")},
                {"objects", objects},
                {"goal", RefComponent(goal, "Transform")}};
}

// A point the level set-up puts the hero on, facing `yaw`.
void StartPoint(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
                const json& at) {
    w.Add(id, name, parent)["transform"] = {
        {"position", Vec(at.at(0).get<double>(), 0.05, at.at(1).get<double>())},
        {"rotation", Vec(0, at.size() > 2 ? at.at(2).get<double>() : 0.0, 0)}};
}

std::string ChaseLevel(SceneWriter& w, const json& level, const json& goals, int k,
                       const std::string& contentDir, json& objects) {
    const std::string n = std::to_string(k), root = "chaseLevel" + n;
    const auto& places = level.at("places");
    const auto& cars = level.value("cars", json::array());
    if (static_cast<int>(places.size()) < goals.at("kill").get<int>() ||
        static_cast<int>(cars.size()) < goals.at("cars").get<int>())
        throw std::runtime_error("levelSetup.chase[" + n + "]: fewer enemies or cars than levels[" + n +
                                 "] asks to kill and destroy");
    w.Add(root, "ChaseLevel" + n, "levelStage")["active"] = false;
    objects.push_back(Ref(root));
    StartPoint(w, root + "_start", "ChaseStart" + n, "levelStage", level.at("start"));

    // The enemies stand waiting (role PoliceManStatic, which hunts once woken) until the hero walks
    // into their trigger volume. Each is a root object, as the city's people are, switched on with
    // the level.
    const auto& files = level.at("enemies");
    if (files.empty()) throw std::runtime_error("levelSetup.chase[" + n + "]: no enemy prefabs");
    json group = json::array();
    int e = 0;
    for (const auto& at : places) {
        const json prefab =
            ReadJson(contentDir + "/" + files.at(static_cast<size_t>(e) % files.size()).get<std::string>());
        const std::string id =
            CopyPrefab(w, prefab, root + "_enemy" + std::to_string(e) + "_", "", at.at(0).get<double>(), 0,
                       at.at(1).get<double>(), at.size() > 2 ? at.at(2).get<double>() : 0.0);
        json& o = w.Last(id);
        o["name"] = "Chase" + n + "Enemy" + std::to_string(e);
        o["active"] = false;
        for (auto& c : o["components"]) {
            if (c.value("type", "") == "AICharacterControl") c["charaterAction"] = "PoliceManStatic";
            if (c.value("type", "") == "NavMeshAgent") c["speed"] = 0;
        }
        group.push_back(RefComponent(id, "AICharacterControl"));
        objects.push_back(Ref(id));
        ++e;
    }
    const auto& trigger = level.at("trigger");
    json& t = w.Add(root + "_trigger", "Chase" + n + "Trigger", root);
    t["transform"] = {
        {"position", Vec(trigger.at("at").at(0).get<double>(), 0, trigger.at("at").at(1).get<double>())}};
    t["components"] = json::array({
        json{{"type", "BoxCollider"},
             {"isTrigger", true},
             {"size", Vec(trigger.at("size").at(0).get<double>(), 6, trigger.at("size").at(1).get<double>())},
             {"center", Vec(0, 3, 0)}},
        json{{"type", "EnemyActivater"}, {"nearObjController", group}},
    });

    // The cars to wreck: parked and empty, so a wreck counts as a destroyed car.
    int c = 0;
    for (const auto& at : cars) {
        const std::string path = at.size() > 3 ? at.at(3).get<std::string>() : "prefabs/traffic_car.json";
        const std::string id = CopyPrefab(
            w, ParkedCopy(ReadJson(contentDir + "/" + path)), root + "_car" + std::to_string(c) + "_", root,
            at.at(0).get<double>(), 0.3, at.at(1).get<double>(), at.at(2).get<double>());
        w.Last(id)["name"] = "Chase" + n + "Car" + std::to_string(c);
        for (auto& comp : w.Last(id)["components"])
            if (comp.value("type", "") == "TrafficDriver") {
                comp["vehicleStatus"] = "EmptyOn";
                comp["isAutoCar"] = true;
            }
        ++c;
    }
    return root + "_trigger";
}

json Label(const json& rect, const std::string& text, int size, const std::string& color) {
    return json::array({rect, json{{"type", "Text"},
                                   {"text", text},
                                   {"fontSize", size},
                                   {"alignment", "MiddleCenter"},
                                   {"color", color},
                                   {"raycastTarget", false}}});
}

}  // namespace

int BuildLevels(SceneWriter& w, const json& layout, const std::string& contentDir, const StuntLevels& stunt) {
    const json setup = layout.value("levelSetup", json::object());
    const json goals = layout.value("levels", json::array());
    w.Add("levelStage", "LevelStage");

    json chase = json::array();
    const auto& chaseLayout = setup.value("chase", json::array());
    if (chaseLayout.size() > goals.size())
        throw std::runtime_error("levelSetup.chase: more chase levels than \"levels\" has goals");
    for (size_t k = 0; k < chaseLayout.size(); ++k) {
        json objects = json::array();
        const std::string goal =
            ChaseLevel(w, chaseLayout[k], goals[k], static_cast<int>(k), contentDir, objects);
        chase.push_back(Place("chaseLevel" + std::to_string(k) + "_start", objects, goal));
    }

    json shooting = json::array();
    int s = 0;
    for (const auto& level : setup.value("shooting", json::array())) {
        const std::string gang = level.at("gang").get<std::string>() + "_trigger";
        w.Last(gang);  // the group must exist
        const std::string start = "shootingLevel" + std::to_string(s) + "_start";
        StartPoint(w, start, "ShootingStart" + std::to_string(s), "levelStage", level.at("start"));
        json place = Place(start, json::array(), gang);
        place["bullets"] = level.at("bullets");
        place["gang"] = RefComponent(gang, "EnemyActivater");
        shooting.push_back(place);
        ++s;
    }

    // The level HUD: the progress line under the HUD's objective, the timer under it.
    json& canvas = w.Add("levelHud", "LevelHUD");
    canvas["active"] = false;
    canvas["layer"] = 5;
    canvas["components"] = json::array({json{{"type", "Canvas"},
                                             {"referenceResolution", {1280, 720}},
                                             {"matchWidthOrHeight", 0.5},
                                             {"sortingOrder", 4}},
                                        Fill()});
    json& back = w.Add("levelGoalBack", "LevelGoalFrame", "levelHud");
    back["layer"] = 5;
    back["components"] =
        json::array({Corner(0.5, 1, 0, -180, 460, 34),
                     json{{"type", "Image"}, {"color", "#0b0d10a8"}, {"raycastTarget", false}}});
    json& goal = w.Add("levelGoal", "LevelGoal", "levelGoalBack");
    goal["layer"] = 5;
    goal["components"] = Label(Fill(8, 2, 8, 2), "", 20, "#ffd24a");
    json& timer = w.Add("levelTimer", "LevelTimer", "levelHud");
    timer["layer"] = 5;
    timer["active"] = false;
    timer["components"] = Label(Corner(0.5, 1, 0, -218, 200, 56), "00:00", 46, "#ffffff");
    timer["components"].push_back(
        json{{"type", "TimerCountDown"}, {"timerText", RefComponent("levelTimer", "Text")}});

    w.Add("levelSetup", "LevelSetup")["components"] = json::array({json{
        {"type", "LevelSetup"},
        {"chaseLevels", chase},
        {"megaRamp", stunt.megaRamp},
        {"shootingLevels", shooting},
        {"stuntLevels", stunt.stunt},
        {"levelHud", Ref("levelHud")},
        {"goalText", RefComponent("levelGoal", "Text")},
        {"timer", RefComponent("levelTimer", "TimerCountDown")},
    }});
    return static_cast<int>(chase.size() + shooting.size() + stunt.megaRamp.size() + stunt.stunt.size());
}

}  // namespace citygen
