// Writes the robot hero's prefab, <content>/prefabs/robot_hero.json, from the hero's
// (<content>/prefabs/hero.json): the same jointed body, control, guns, powers and health, so the robot
// plays as the hero does and follows every change to him, with
//   - the robot's look: boxes in silver, red and dark metal over the same bones, a glowing visor and
//     chest window, wheels at the shoulders and shins;
//   - his visible model under one object, "RobotModel" (hidden while he is his car);
//   - the transformation model shown while he turns into his car ("TransformationModel", inactive,
//     its animator on controllers/robot_to_car.json, started over each time it is shown), and the
//     point the car is put at ("CarSpawn");
//   - the change's fields on his DriveVehicle and the key behaviour RobotTransformInput.
// His car is content/prefabs/robot_car.json; citygen links the two in the city.
//
//   robotgen <content dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "../common/WriteIfChanged.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* kSilver = "#8f9aa6";
const char* kRed = "#c23b2e";
const char* kDark = "#2a2e35";
const char* kGlow = "#52d6ff";
const char* kTyre = "#1c1c1c";

json Mesh(const std::string& mesh, const std::string& color) {
    return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", color}};
}

json Obj(const std::string& id, const std::string& name, const std::string& parent, json position,
         json rotation = nullptr, json scale = nullptr, json components = nullptr, int layer = 10) {
    json o = {{"id", id}, {"name", name}, {"parent", parent}, {"layer", layer}};
    o["transform"] = {{"position", position}};
    if (!rotation.is_null()) o["transform"]["rotation"] = rotation;
    if (!scale.is_null()) o["transform"]["scale"] = scale;
    if (!components.is_null()) o["components"] = components;
    return o;
}

struct Look {
    const char* mesh;
    const char* color;
    json scale;  // null: the hero's
};

// The robot's parts over the hero's bones, by the hero's object id.
const std::map<std::string, Look>& Looks() {
    static const std::map<std::string, Look> looks = {
        {"hipsMesh", {"Cube", kDark, {0.36, 0.18, 0.24}}},
        {"spineMesh", {"Cube", kSilver, {0.36, 0.22, 0.22}}},
        {"chestMesh", {"Cube", kRed, {0.52, 0.3, 0.3}}},
        {"neckMesh", {"Cylinder", kDark, nullptr}},
        {"headMesh", {"Cube", kSilver, {0.22, 0.24, 0.22}}},
        {"leftUpperArmMesh", {"Cube", kRed, {0.14, 0.3, 0.14}}},
        {"rightUpperArmMesh", {"Cube", kRed, {0.14, 0.3, 0.14}}},
        {"leftLowerArmMesh", {"Cube", kSilver, {0.12, 0.26, 0.12}}},
        {"rightLowerArmMesh", {"Cube", kSilver, {0.12, 0.26, 0.12}}},
        {"leftHandMesh", {"Cube", kDark, {0.1, 0.1, 0.1}}},
        {"rightHandMesh", {"Cube", kDark, {0.1, 0.1, 0.1}}},
        {"leftUpperLegMesh", {"Cube", kSilver, {0.18, 0.44, 0.18}}},
        {"rightUpperLegMesh", {"Cube", kSilver, {0.18, 0.44, 0.18}}},
        {"leftLowerLegMesh", {"Cube", kDark, {0.15, 0.4, 0.15}}},
        {"rightLowerLegMesh", {"Cube", kDark, {0.15, 0.4, 0.15}}},
        {"leftFootMesh", {"Cube", kDark, nullptr}},
        {"rightFootMesh", {"Cube", kDark, nullptr}},
    };
    return looks;
}

// The transformation model: torso, head, arms and legs that fold into a small car (the pose clips
// robot_to_car / car_to_robot of animgen name these bones); the wheels on the arms and legs become
// the car's wheels. robot_car.json carries the same model for the change back.
void TransformationModel(json& out, const std::string& p, const std::string& parent,
                         const std::string& controller) {
    json root = Obj(p, "TransformationModel", parent, {0, 0, 0});
    root["active"] = false;
    root["components"] = json::array({json{{"type", "Animator"},
                                           {"controller", {{"asset", "controllers/" + controller}}},
                                           {"keepAnimatorStateOnDisable", false}}});
    out.push_back(root);
    auto add = [&](const std::string& id, const std::string& name, const std::string& par, json pos,
                   json rot = nullptr, json scale = nullptr, json comps = nullptr) {
        out.push_back(Obj(p + id, name, par.empty() ? p : p + par, pos, rot, scale, comps));
    };
    add("_torso", "Torso", "", {0, 0.95, 0});
    add("_torsoMesh", "TorsoMesh", "_torso", {0, 0.35, 0}, nullptr, {0.9, 0.7, 0.5},
        json::array({Mesh("Cube", kRed)}));
    add("_roof", "RoofWindow", "_torso", {0, 0.4, -0.255}, nullptr, {0.7, 0.45, 0.02},
        json::array({Mesh("Cube", kGlow)}));
    add("_head", "Head", "_torso", {0, 0.7, 0});
    add("_headMesh", "HeadMesh", "_head", {0, 0.13, 0}, nullptr, {0.3, 0.26, 0.3},
        json::array({Mesh("Cube", kSilver)}));
    add("_visor", "Visor", "_head", {0, 0.16, 0.155}, nullptr, {0.22, 0.06, 0.02},
        json::array({Mesh("Cube", kGlow)}));
    for (const auto& [side, sx] : {std::pair<std::string, double>{"Left", -1}, {"Right", 1}}) {
        std::string s = side;
        s[0] = static_cast<char>(std::tolower(s[0]));
        add("_" + s + "Arm", side + "Arm", "_torso", {0.58 * sx, 0.62, 0});
        add("_" + s + "ArmMesh", side + "ArmMesh", "_" + s + "Arm", {0, -0.33, 0}, nullptr, {0.22, 0.7, 0.26},
            json::array({Mesh("Cube", kSilver)}));
        add("_" + s + "FrontWheel", side + "FrontWheel", "_" + s + "Arm", {0.14 * sx, -0.12, 0.3}, {0, 0, 90},
            {0.4, 0.08, 0.4}, json::array({Mesh("Cylinder", kTyre)}));
        add("_" + s + "Leg", side + "Leg", "", {0.24 * sx, 0.95, 0});
        add("_" + s + "LegMesh", side + "LegMesh", "_" + s + "Leg", {0, -0.47, 0}, nullptr,
            {0.42, 0.94, 0.42}, json::array({Mesh("Cube", kDark)}));
        add("_" + s + "RearWheel", side + "RearWheel", "_" + s + "Leg", {0.26 * sx, -0.75, 0.3}, {0, 0, 90},
            {0.4, 0.08, 0.4}, json::array({Mesh("Cylinder", kTyre)}));
    }
}

json Robot(const json& hero) {
    json out = json::array();
    const json robotFields = {{"tranformationDummyCar", {{"ref", "transformDummy"}}},
                              {"actualChar", {{"ref", "robotModel"}}},
                              {"carSpawnPos", {{"ref", "carSpawn"}, {"component", "Transform"}}}};
    for (json o : hero.at("objects")) {
        const std::string id = o.at("id");
        if (!o.contains("parent")) {
            // The root: the hero's behaviours, his DriveVehicle with the change's fields, the key.
            o["name"] = "RobotHero";
            bool drive = false;
            for (auto& c : o["components"])
                if (c.value("type", "") == "DriveVehicle") {
                    c.update(robotFields);
                    drive = true;
                }
            if (!drive) {
                json c = {{"type", "DriveVehicle"}};
                c.update(robotFields);
                o["components"].push_back(c);
            }
            o["components"].push_back({{"type", "RobotTransformInput"}});
            out.push_back(o);
            out.push_back(Obj("robotModel", "RobotModel", id, {0, 0, 0}));
            continue;
        }
        if (id == "hips") o["parent"] = "robotModel";
        if (auto it = Looks().find(id); it != Looks().end()) {
            o["components"] = json::array({Mesh(it->second.mesh, it->second.color)});
            if (!it->second.scale.is_null()) o["transform"]["scale"] = it->second.scale;
        }
        if (id == "hairMesh") {
            o["name"] = "CrestMesh";
            o["transform"] = {{"position", {0, 0.27, 0}}, {"scale", {0.05, 0.08, 0.2}}};
            o["components"] = json::array({Mesh("Cube", kRed)});
        }
        if (id == "noseMesh") {
            o["name"] = "VisorMesh";
            o["transform"] = {{"position", {0, 0.14, 0.11}}, {"scale", {0.18, 0.05, 0.02}}};
            o["components"] = json::array({Mesh("Cube", kGlow)});
        }
        out.push_back(o);
        // Wheels worn at the shoulders and shins, as the car's; a window on the chest.
        for (const auto& [side, sx] : {std::pair<std::string, double>{"left", -1}, {"right", 1}}) {
            std::string Side = side;
            Side[0] = static_cast<char>(std::toupper(Side[0]));
            if (id == side + "UpperArm")
                out.push_back(Obj(side + "ShoulderWheel", Side + "ShoulderWheel", id, {0.09 * sx, -0.06, 0},
                                  {0, 0, 90}, {0.16, 0.03, 0.16}, json::array({Mesh("Cylinder", kTyre)})));
            if (id == side + "LowerLeg")
                out.push_back(Obj(side + "ShinWheel", Side + "ShinWheel", id, {0.1 * sx, -0.18, 0},
                                  {0, 0, 90}, {0.18, 0.03, 0.18}, json::array({Mesh("Cylinder", kTyre)})));
        }
        if (id == "chest")
            out.push_back(Obj("chestWindow", "ChestWindow", "chest", {0, 0.14, 0.155}, nullptr,
                              {0.38, 0.1, 0.02}, json::array({Mesh("Cube", kGlow)})));
    }
    const std::string root = hero.at("objects").at(0).at("id");
    TransformationModel(out, "transformDummy", root, "robot_to_car.json");
    out.push_back(Obj("carSpawn", "CarSpawn", root, {0, 0.3, 0}));
    return out;
}

// One object a line, as the hand-written prefabs are.
void Write(const fs::path& file, const json& objects) {
    std::string text = "{\"objects\": [\n";
    for (size_t i = 0; i < objects.size(); ++i)
        text += objects[i].dump() + (i + 1 < objects.size() ? ",\n" : "\n");
    text += "]}\n";
    if (!WriteIfChanged(file, text)) std::fprintf(stderr, "robotgen: cannot write %s\n", file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: robotgen <content dir>\n");
        return 2;
    }
    const fs::path root = argv[1];
    try {
        std::ifstream in(root / "prefabs" / "hero.json");
        if (!in) throw std::runtime_error("cannot read " + (root / "prefabs" / "hero.json").string());
        const json hero = json::parse(in);
        if (!hero.contains("objects") || hero["objects"].empty() || hero["objects"][0].contains("parent"))
            throw std::runtime_error("prefabs/hero.json: the first object is expected to be the hero's root");
        Write(root / "prefabs" / "robot_hero.json", Robot(hero));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "robotgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
