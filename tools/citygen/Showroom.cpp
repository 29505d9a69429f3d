// Cars standing by the start: the showroom and the parked police cars.
//
// The showroom: a row of cars the player may own. Each car appears a few seconds into
// the run (the controller switches them on); an owned one opens at its driver-side handle, one not
// yet owned shows a green buy marker beside it instead. Layout:
//   "showroom": { "cars": [[x, z, yaw, prefab?], ...], "markerColor": "#5cd65c" }
#include <stdexcept>

#include "City.h"

namespace citygen {

namespace {
// A copy of a vehicle prefab with nobody at its wheel, parked for good under `parent`.
std::string Park(SceneWriter& w, const std::string& path, const std::string& contentDir,
                 const std::string& prefix, const std::string& parent, const json& place,
                 const std::string& what) {
    if (!place.is_array() || place.size() < 2) throw std::runtime_error(what + ": needs [x, z, yaw, ...]");
    const json prefab = ParkedCopy(ReadJson(contentDir + "/" + path));
    const double yaw = place.size() > 2 ? place.at(2).get<double>() : 0.0;
    const std::string car =
        CopyPrefab(w, prefab, prefix, parent, place.at(0).get<double>(), 0.3, place.at(1).get<double>(), yaw);
    for (auto& comp : w.Last(car)["components"])
        if (comp.value("type", "") == "TrafficDriver") {
            comp["vehicleStatus"] = "EmptyOn";
            comp["isAutoCar"] = true;
        }
    return car;
}
}  // namespace

int BuildPoliceCars(SceneWriter& w, const json& layout, const std::string& contentDir) {
    if (!layout.contains("policeCars")) return 0;
    const json& police = layout["policeCars"];
    const std::string path = police.value("prefab", std::string("prefabs/police_car.json"));
    w.Add("policeCars", "PoliceCars", "city");
    int k = 0;
    for (const auto& place : police.value("places", json::array())) {
        const std::string n = std::to_string(k);
        const std::string car = Park(w, path, contentDir, "police" + n + "_", "policeCars", place,
                                     "policeCars.places[" + n + "]");
        w.Last(car)["name"] = "PoliceCar" + n;
        ++k;
    }
    return k;
}

int BuildShowroom(SceneWriter& w, const json& layout, const std::string& contentDir) {
    if (!layout.contains("showroom")) return 0;
    const json& showroom = layout["showroom"];
    const std::string color = showroom.value("markerColor", std::string("#5cd65c"));
    const std::string defaultPrefab = showroom.value("prefab", std::string("prefabs/traffic_car.json"));
    w.Add("showroom", "Showroom", "city");
    json handles = json::array(), markers = json::array(), cars = json::array();
    int k = 0;
    for (const auto& c : showroom.value("cars", json::array())) {
        const std::string path = c.is_array() && c.size() > 3 ? c.at(3).get<std::string>() : defaultPrefab;
        const std::string prefix = "showroom" + std::to_string(k) + "_";
        const std::string car =
            Park(w, path, contentDir, prefix, "showroom", c, "showroom.cars[" + std::to_string(k) + "]");
        const double x = c.at(0).get<double>(), z = c.at(1).get<double>();
        const double yaw = c.size() > 2 ? c.at(2).get<double>() : 0.0;
        json& carObj = w.Last(car);
        carObj["name"] = "ShowroomCar" + std::to_string(k);
        carObj["active"] = false;
        cars.push_back(Ref(car));
        // The driver-side handle: entering is possible only while it is on.
        handles.push_back(Ref(prefix + "handle"));

        // The marker: a see-through ring on the street around the car with sparks rising from it; it
        // is not part of the car, which is off until it appears.
        const std::string marker = "showroomBuy" + std::to_string(k);
        json& m = w.Add(marker, "BuyMarker" + std::to_string(k), "showroom");
        m["transform"] = {{"position", Vec(x, 0, z)}, {"rotation", Vec(0, yaw, 0)}};
        m["components"] = json::array(
            {json{{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}, json{{"type", "ParticleSystem"},
                                                                                {"loop", true},
                                                                                {"playOnAwake", true},
                                                                                {"startLifetime", 1.4},
                                                                                {"startSpeed", 1.6},
                                                                                {"startSize", 0.3},
                                                                                {"endSize", 0.05},
                                                                                {"startColor", color},
                                                                                {"endColor", color + "00"},
                                                                                {"rateOverTime", 30},
                                                                                {"maxParticles", 60},
                                                                                {"coneAngle", 20},
                                                                                {"gravityModifier", 0}}});
        json& ring = w.Add(marker + "_ring", "Ring", marker);
        ring["transform"] = {{"position", Vec(0, 0.03, 0)}, {"scale", Vec(3.2, 0.02, 5.2)}};
        ring["components"] = json::array({Renderer("Cylinder", color + "90")});
        markers.push_back(Ref(marker));
        ++k;
    }
    w.Last("showroom")["components"] = json::array({json{{"type", "CarActivationController"},
                                                         {"triggerHandler", handles},
                                                         {"ParticleBuy", markers},
                                                         {"AllCars", cars}}});
    return k;
}

}  // namespace citygen
