// The hero characters the bootstrap picks from, and where a run puts them.
#include <string>

#include "City.h"

namespace citygen {

namespace {

// A stand-in character for a hero whose own prefab is still to come.
void Hero(SceneWriter& w, const std::string& id, const std::string& name, bool robot) {
    json& h = w.Add(id, name);
    h["tag"] = "Player";
    h["layer"] = 10;
    h["active"] = false;
    h["transform"] = {{"position", Vec(0, 1, 0)}};
    h["components"] = json::array({
        json{{"type", "Rigidbody"},
             {"mass", 70},
             {"constraints", {"FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}}},
        json{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.8}, {"center", Vec(0, 0.9, 0)}},
    });
    const std::string skin = robot ? "#9aa3ad" : "#2f5fb3";
    json& body = w.Add(id + "_body", "Body", id);
    body["layer"] = 10;
    body["transform"] = {{"position", Vec(0, 0.85, 0)}, {"scale", Vec(0.5, 0.65, 0.35)}};
    body["components"] = json::array({Renderer(robot ? "Cube" : "Capsule", skin)});
    json& head = w.Add(id + "_head", "Head", id);
    head["layer"] = 10;
    head["transform"] = {{"position", Vec(0, 1.65, 0)}, {"scale", Vec(0.3, 0.3, 0.3)}};
    head["components"] = json::array({Renderer(robot ? "Cube" : "Sphere", robot ? "#c0c6cc" : "#e0b48c")});
}

// The guide arrow over the hero's head: a yellow shaft with a diamond tip pointing along its +z,
// turned each frame toward the next guide point by the hero's ArrowManager (the bootstrap and the
// guide points set its target).
void GuideArrow(SceneWriter& w, const std::string& hero) {
    const std::string arrow = hero + "_guideArrow";
    w.Add(arrow, "GuideArrow", hero)["transform"] = {{"position", Vec(0, 2.7, 0)}};
    json& shaft = w.Add(arrow + "_shaft", "Shaft", arrow);
    shaft["transform"] = {{"position", Vec(0, 0, -0.2)}, {"scale", Vec(0.1, 0.1, 0.7)}};
    shaft["components"] = json::array({Renderer("Cube", "#ffd21f")});
    json& tip = w.Add(arrow + "_tip", "Tip", arrow);
    tip["transform"] = {
        {"position", Vec(0, 0, 0.18)}, {"rotation", Vec(0, 45, 0)}, {"scale", Vec(0.34, 0.1, 0.34)}};
    tip["components"] = json::array({Renderer("Cube", "#ffd21f")});
    w.Last(hero)["components"].push_back(json{{"type", "ArrowManager"}, {"arrow", Ref(arrow)}});
}

}  // namespace

Heroes BuildHeroes(SceneWriter& w, const json& layout, const std::string& contentDir) {
    // Hero characters, in selection-screen order, kept inactive until the bootstrap picks one.
    // A human hero is a copy of the hero prefab (body, guns, mover, control, health); the HUD's
    // touch buttons it switches are filled in by LinkHeroToHud, once the HUD exists.
    Heroes result;
    std::vector<std::string>& heroIds = result.ids;
    std::string& humanHero = result.human;
    for (size_t k = 0; k < layout.at("heroes").size(); ++k) {
        const auto& hero = layout["heroes"][k];
        const std::string id = "hero" + std::to_string(k);
        const std::string name = hero.at("name").get<std::string>();
        const std::string kind = hero.value("kind", "human");
        if ((kind == "human" || kind == "robot") && hero.contains("prefab")) {
            const json prefab = ReadJson(contentDir + "/" + hero["prefab"].get<std::string>());
            const std::string root = CopyPrefab(w, prefab, id + "_", "", 0, 1, 0, 0);
            w.Last(root)["name"] = name;
            w.Last(root)["active"] = false;
            heroIds.push_back(root);
            if (kind == "human" && humanHero.empty()) humanHero = root;
            if (kind == "robot" && hero.contains("car")) {
                // The robot's own car: a scene object of its own, inactive until the robot turns into it.
                const json carPrefab = ReadJson(contentDir + "/" + hero["car"].get<std::string>());
                const std::string car = CopyPrefab(w, carPrefab, id + "_car_", "", 0, 1, 0, 0);
                w.Last(car)["name"] = name + "Car";
                w.Last(car)["active"] = false;
                for (auto& c : w.Last(car)["components"])
                    if (c.value("type", "") == "CarComponents") {
                        c["mutalkaChar"] = Ref(root);
                        c["actualChar"] = Ref(id + "_robotModel");
                    }
                for (auto& c : w.Last(root)["components"])
                    if (c.value("type", "") == "DriveVehicle")
                        c["carComponents"] = RefComponent(car, "CarComponents");
                result.robots.push_back({root, car});
            }
        } else {
            Hero(w, id, name, hero.value("kind", "human") == "robot");
            heroIds.push_back(id);
        }
    }

    for (const std::string& hero : heroIds) GuideArrow(w, hero);

    // Spawn points for the level counter.
    w.Add("spawns", "PlayerPositions");
    std::vector<std::string>& spawnIds = result.spawnIds;
    for (size_t k = 0; k < layout.at("spawnPoints").size(); ++k) {
        const auto& p = layout["spawnPoints"][k];
        const std::string id = "spawn" + std::to_string(k);
        json& s = w.Add(id, "Spawn" + std::to_string(k), "spawns");
        s["transform"] = {{"position", p}};
        spawnIds.push_back(id);
    }

    // The selection screen's vehicles, in its order, empty and switched off beside the first start;
    // the bootstrap wakes the selected one beside wherever the hero starts.
    const auto& start = layout.value("startVehicles", json::object());
    const auto& at = start.value("position", json::array({-5.5, 22}));
    int k = 0;
    for (const auto& path : start.value("prefabs", json::array())) {
        const std::string prefix = "startVehicle" + std::to_string(k) + "_";
        const std::string root =
            CopyPrefab(w, ParkedCopy(ReadJson(contentDir + "/" + path.get<std::string>())), prefix, "city",
                       at.at(0).get<double>(), 0.3, at.at(1).get<double>(), 0);
        json& v = w.Last(root);
        v["name"] = "StartVehicle" + std::to_string(k++);
        v["active"] = false;
        for (auto& c : v["components"])
            if (c.value("type", "") == "TrafficDriver") {
                c["vehicleStatus"] = "EmptyOn";
                c["isAutoCar"] = true;
            }
        result.vehicles.push_back(root);
    }
    return result;
}

void LinkHeroToHud(SceneWriter& w, const Heroes& heroes) {
    auto link = [&](const std::string& hero, bool robot) {
        for (auto& c : w.Last(hero)["components"]) {
            if (c.value("type", "") == "ThirdPersonUserControl") {
                c["FireBtn"] = Ref("ui_fireBtn");
                c["SwitchControlFire"] = Ref("ui_switchControlFire");
                c["SwitchControlFight"] = Ref("ui_switchControlFight");
                c["Punch"] = Ref("ui_punchBtn");
                c["Kick"] = Ref("ui_kickBtn");
                if (robot) c["transformetionBtn"] = Ref("ui_transformBtn");  // a human has no change to a car
            } else if (c.value("type", "") == "RopeThrowController") {
                c["RayCasterBtn"] = RefComponent("ui_btnLongJump", "Button");
                c["jumpToGroundBtn"] = RefComponent("ui_btnJumpToGround", "Button");
                c["hitDownBtn"] = RefComponent("ui_btnHitDown", "Button");
            } else if (c.value("type", "") == "StealthControler") {
                c["stealthBtn"] = Ref("ui_btnTakeDown");
            }
            if (robot && c.value("type", "") == "DriveVehicle")
                c["TransformationBtn"] = RefComponent("ui_transformBtn", "Button");
            if (robot && c.value("type", "") == "RobotTransformInput")
                c["getOutButton"] = Ref("ui_btnGetOut");
        }
    };
    if (!heroes.human.empty()) {
        link(heroes.human, false);
        // The take-down button starts the hero's take-down.
        for (auto& c : w.Last("ui_btnTakeDown")["components"])
            if (c.value("type", "") == "Button")
                c["onClick"] = json::array({json{{"target", RefComponent(heroes.human, "StealthControler")},
                                                 {"method", "StealthBtnClick"}}});
    }
    if (!heroes.human.empty()) {
        // The magic buttons cast through the hero's powers.
        for (const auto& [button, method] :
             {std::pair<const char*, const char*>{"ui_btnAreaMagic", "AreaMagicThrow"},
              {"ui_btnMagicThrow", "LaserOrBallThrow"}})
            for (auto& c : w.Last(button)["components"])
                if (c.value("type", "") == "Button")
                    c["onClick"] = json::array({json{
                        {"target", RefComponent(heroes.human, "RopeThrowController")}, {"method", method}}});
    }
    for (const auto& robot : heroes.robots) {
        link(robot.hero, true);
        for (auto& c : w.Last(robot.car)["components"])
            if (c.value("type", "") == "CarComponents")
                c["transformationBtn"] = RefComponent("ui_btnToRobot", "Button");
    }
}

}  // namespace citygen
