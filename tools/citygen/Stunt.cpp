// The ramp track north of the city, off until the level set-up stages one of its levels: a run-up, a
// ramp up, a gap over a pit of deadly water, a landing ramp down and a run-out with the finish gate.
// The mega-ramp levels put the hero at the wheel of the car the menu chose (vehicleType) at the start
// and win 20 s after it touches down on the landing (MegaRampFinishedPoint); the stunt levels put him
// in the first car and win at the finish gate (GameSuccessPoint) if the level timer has not run out.
//
//   "stunt": { "at": [x, z], "width": 14, "runUp": 70, "ramp": [length, degrees], "gap": 24,
//              "landing": [length, height], "runOut": 70, "cars": [prefab, ...], "times": [s, ...] }
//
// The track runs north (+z) from `at`. Its ground and ramps stay out of the navmesh: nobody walks there.
#include <cmath>
#include <stdexcept>
#include <string>

#include "City.h"

namespace citygen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kThickness = 1;

// A slab whose top runs from (z0, y0) to (z1, y1) along the track at x, `width` wide.
void Slab(SceneWriter& w, const std::string& id, const std::string& name, double x, double z0, double y0,
          double z1, double y1, double width, const std::string& color) {
    const double dz = z1 - z0, dy = y1 - y0, length = std::hypot(dz, dy), angle = std::atan2(dy, dz);
    const double midZ = (z0 + z1) / 2 + kThickness / 2 * std::sin(angle);
    const double midY = (y0 + y1) / 2 - kThickness / 2 * std::cos(angle);
    json& o = w.Add(id, name, "stuntTrack");
    o["transform"] = {{"position", Vec(x, midY, midZ)}, {"rotation", Vec(-angle * 180 / kPi, 0, 0)}};
    o["components"] = json::array({json{{"type", "BoxCollider"}, {"size", Vec(width, kThickness, length)}}});
    json& m = w.Add(id + "_mesh", name + "Mesh", id);
    m["transform"] = {{"scale", Vec(width, kThickness, length)}};
    m["components"] = json::array({Renderer("Cube", color)});
}

// A drawn post from the ground up to `top`, under a ramp.
void Post(SceneWriter& w, const std::string& id, double x, double z, double top) {
    json& o = w.Add(id, "RampPost", "stuntTrack");
    o["transform"] = {{"position", Vec(x, top / 2, z)}, {"scale", Vec(0.8, top, 0.8)}};
    o["components"] = json::array({Renderer("Cube", "#5b5f66")});
}

}  // namespace

StuntLevels BuildStuntTrack(SceneWriter& w, const json& layout, const std::string& contentDir) {
    StuntLevels levels;
    if (!layout.contains("stunt")) return levels;
    const json& s = layout["stunt"];
    const double x = s.at("at").at(0).get<double>(), z0 = s.at("at").at(1).get<double>();
    const double width = s.value("width", 14.0), runUp = s.value("runUp", 70.0), gap = s.value("gap", 24.0),
                 runOut = s.value("runOut", 70.0);
    const double rampLength = s.at("ramp").at(0).get<double>(), rampAngle = s.at("ramp").at(1).get<double>();
    const double landLength = s.at("landing").at(0).get<double>(),
                 landHeight = s.at("landing").at(1).get<double>();
    if (rampAngle <= 0 || rampAngle >= 45)
        throw std::runtime_error("stunt.ramp: the angle must lie in (0, 45) degrees");
    const double rampTop = rampLength * std::sin(rampAngle * kPi / 180);
    const double zRamp = z0 + runUp, zTop = zRamp + rampLength * std::cos(rampAngle * kPi / 180);
    const double zLand = zTop + gap, zDown = zLand + landLength, zEnd = zDown + runOut;

    json& track = w.Add("stuntTrack", "StuntTrack", "");
    track["active"] = false;
    track["components"] = json::array({json{{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}});
    // The ground: before the pit (under the run-up and the ramp) and after it (under the landing).
    const double margin = 30;
    StaticBox(w, "stuntGroundNear", "StuntGroundNear", "stuntTrack", x, -0.5, (z0 - 20 + zTop) / 2,
              width + 2 * margin, 1, zTop - z0 + 20, 0, "#6b7a4c");
    StaticBox(w, "stuntGroundFar", "StuntGroundFar", "stuntTrack", x, -0.5, (zLand + zEnd + 20) / 2,
              width + 2 * margin, 1, zEnd + 20 - zLand, 0, "#6b7a4c");
    Slab(w, "stuntRunUp", "StuntRunUp", x, z0 - 10, 0.02, zRamp, 0.02, width, "#3a3a3c");
    Slab(w, "stuntRamp", "MegaRamp", x, zRamp, 0.02, zTop, rampTop, width, "#c8a23a");
    Slab(w, "stuntLanding", "LandingRamp", x, zLand, landHeight, zDown, 0.02, width, "#c8a23a");
    Slab(w, "stuntRunOut", "StuntRunOut", x, zDown, 0.02, zEnd, 0.02, width, "#3a3a3c");
    for (int k = 1; k <= 3; ++k) {
        const double f = k / 4.0;
        for (double side : {-1.0, 1.0}) {
            Post(w, "stuntRampPost" + std::to_string(k) + (side < 0 ? "L" : "R"), x + side * (width / 2 - 1),
                 zRamp + f * (zTop - zRamp), f * rampTop - 0.5);
            Post(w, "stuntLandPost" + std::to_string(k) + (side < 0 ? "L" : "R"), x + side * (width / 2 - 1),
                 zLand + f * landLength, (1 - f) * landHeight - 0.5);
        }
    }
    // A low wall across the end of the run-out, so a car that will not stop stays on the track.
    StaticBox(w, "stuntEndWall", "StuntEndWall", "stuntTrack", x, 0.75, zEnd + 1, width + 4, 1.5, 1, 0,
              "#9a9a9a");
    // The pit between the ramps, its floor under deadly water: a car that falls short ends the run.
    const double pitDepth = 6;
    StaticBox(w, "stuntPitFloor", "StuntPitFloor", "stuntTrack", x, -pitDepth - 0.5, (zTop + zLand) / 2,
              width + 2 * margin, 1, gap, 0, "#2b2f36");
    json& water = w.Add("stuntPitWater", "StuntPitWater", "stuntTrack");
    water["tag"] = "pool";
    water["layer"] = 2;
    water["transform"] = {{"position", Vec(x, -pitDepth + 1, (zTop + zLand) / 2)}};
    water["components"] = json::array({
        json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(width + 2 * margin, 2, gap)}},
        json{{"type", "Pool"}},
    });
    json& surface = w.Add("stuntPitSurface", "StuntPitSurface", "stuntPitWater");
    surface["transform"] = {{"position", Vec(0, 0.9, 0)}, {"scale", Vec(width + 2 * margin, 0.04, gap)}};
    surface["components"] = json::array({Renderer("Cube", "#2f6fa8")});

    // The finishes: the ramp's on the foot of the landing, the stunt levels' gate at the end.
    json& rampFinish = w.Add("rampFinish", "RampFinishPoint", "");
    rampFinish["active"] = false;
    rampFinish["layer"] = 2;
    rampFinish["transform"] = {{"position", Vec(x, 2, zDown + 4)}};
    rampFinish["components"] = json::array(
        {json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(width + 2 * margin, 4, 6)}},
         json{{"type", "MegaRampFinishedPoint"}, {"tagObj", "P_Vehicle"}}});
    const double zGate = zDown + 40;  // past the landing, well short of the end wall
    json& gate = w.Add("stuntFinish", "StuntFinishGate", "");
    gate["active"] = false;
    gate["transform"] = {{"position", Vec(x, 0, zGate)}};
    gate["components"] = json::array({json{{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}});
    json& gateVolume = w.Add("stuntFinishVolume", "StuntFinishVolume", "stuntFinish");
    gateVolume["layer"] = 2;
    gateVolume["transform"] = {{"position", Vec(0, 2.5, 0)}};
    gateVolume["components"] =
        json::array({json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(width, 5, 2)}},
                     json{{"type", "GameSuccessPoint"},
                          {"ObjTag", "P_Vehicle"},
                          {"MainCamera", Ref("vehicleCamera")},
                          {"PointCamera", Ref("stuntFinishCamera")}}});
    for (double side : {-1.0, 1.0}) {
        json& post = w.Add(std::string("stuntGatePost") + (side < 0 ? "L" : "R"), "GatePost", "stuntFinish");
        post["transform"] = {{"position", Vec(side * (width / 2 + 0.5), 3, 0)}, {"scale", Vec(0.8, 6, 0.8)}};
        post["components"] = json::array({Renderer("Cube", "#e84a3c")});
    }
    json& bar = w.Add("stuntGateBar", "GateBar", "stuntFinish");
    bar["transform"] = {{"position", Vec(0, 6.2, 0)}, {"scale", Vec(width + 1.8, 0.8, 0.8)}};
    bar["components"] = json::array({Renderer("Cube", "#ffffff")});
    json& cam = w.Add("stuntFinishCamera", "StuntFinishCamera", "stuntFinish");
    cam["active"] = false;
    cam["transform"] = {{"position", Vec(width, 5, 10)}, {"rotation", Vec(12, 235, 0)}};
    cam["components"] = json::array({json{{"type", "Camera"}, {"depth", 2}, {"cullingMask", kStreetView}}});

    // The cars at the start, one per vehicle type, each with a place at its driver's door where the hero
    // stands should he not be seated.
    const json cars = s.value("cars", json::array({"prefabs/traffic_car.json"}));
    if (cars.empty()) throw std::runtime_error("stunt.cars: the track needs a car");
    const double zCar = z0 + 6;
    for (size_t k = 0; k < cars.size(); ++k) {
        const json prefab = ParkedCopy(ReadJson(contentDir + "/" + cars[k].get<std::string>()));
        const std::string n = std::to_string(k);
        const std::string id = CopyPrefab(w, prefab, "stuntCar" + n + "_", "", x, 0.3, zCar, 0);
        json& car = w.Last(id);
        car["name"] = "StuntCar" + n;
        car["active"] = false;
        for (auto& comp : car["components"]) {
            if (comp.value("type", "") == "TrafficDriver") {
                comp["vehicleStatus"] = "EmptyOn";
                comp["isAutoCar"] = true;
            }
            // The track is far from the traffic: the far-away cleanup would take the car away.
            if (comp.value("type", "") == "DestroySceneObject") comp["isAuto"] = true;
        }
        // The driver's door: the car's handle, a step further out.
        double handleX = -1.25, handleZ = 0.35;
        for (const auto& o : prefab.at("objects"))
            if (o.value("tag", "") == "HandleTrigger" && o.contains("transform")) {
                handleX = o["transform"]["position"].at(0).get<double>();
                handleZ = o["transform"]["position"].at(2).get<double>();
                break;
            }
        const std::string start = "stuntStart" + n;
        w.Add(start, "StuntStart" + n, "")["transform"] = {
            {"position", Vec(x + handleX - 0.8, 0.05, zCar + handleZ)}, {"rotation", Vec(0, 90, 0)}};
        levels.megaRamp.push_back(
            json{{"heroStart", RefComponent(start, "Transform")},
                 {"objects", json::array({Ref("stuntTrack"), Ref(id), Ref("rampFinish")})},
                 {"goal", RefComponent("rampFinish", "Transform")},
                 {"car", RefComponent(id, "CarComponents")}});
    }
    for (const auto& t : s.value("times", json::array())) {
        if (t.get<double>() <= 0) throw std::runtime_error("stunt.times: a level needs some time");
        levels.stunt.push_back(
            json{{"heroStart", RefComponent("stuntStart0", "Transform")},
                 {"objects", json::array({Ref("stuntTrack"), Ref("stuntCar0_car"), Ref("stuntFinish")})},
                 {"goal", RefComponent("stuntFinish", "Transform")},
                 {"car", RefComponent("stuntCar0_car", "CarComponents")},
                 {"totalTime", t}});
    }
    return levels;
}

}  // namespace citygen
