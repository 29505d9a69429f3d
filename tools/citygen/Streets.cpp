// The city root, the ground, the streets with the traffic's road nodes, and the traffic itself.
#include <algorithm>
#include <map>
#include <string>

#include "City.h"

namespace citygen {

int BuildStreets(SceneWriter& w, const json& layout, const Grid& grid) {
    const int bx = grid.blocksX, bz = grid.blocksZ;
    const double street = grid.street, period = grid.period, width = grid.width, depth = grid.depth;
    const double x0 = grid.x0, z0 = grid.z0;

    // The city root: the environment the bootstrap switches on.
    json& city = w.Add("city", "City");
    city["active"] = false;
    StaticBox(w, "ground", "Ground", "city", 0, -0.5, 0, width + 40, 1, depth + 40, 0, "#4d6b3c");

    // Streets run along x = k * period and z = k * period; blocks sit between them. The road slabs are
    // paint on the ground: people walk the ground under them (the navmesh rounds a 2 cm slab up to a
    // whole cell, and walkers would float that high above the street).
    const json kGroundLevel = {{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}};
    w.Add("roads", "Roads", "city");
    for (int i = 0; i <= bx; ++i) {
        json& r = w.Add("road_x" + std::to_string(i), "RoadNS" + std::to_string(i), "roads");
        r["transform"] = {{"position", Vec(x0 + i * period, 0.01, 0)}, {"scale", Vec(street, 0.02, depth)}};
        r["components"] = json::array({Renderer("Cube", "#3a3a3c"), kGroundLevel});
    }
    for (int j = 0; j <= bz; ++j) {
        json& r = w.Add("road_z" + std::to_string(j), "RoadEW" + std::to_string(j), "roads");
        r["transform"] = {{"position", Vec(0, 0.01, z0 + j * period)}, {"scale", Vec(width, 0.02, street)}};
        r["components"] = json::array({Renderer("Cube", "#3a3a3c"), kGroundLevel});
    }
    // Road nodes: one chain per street (north along the x streets, east along the z streets),
    // a node at every crossing and half-way between, linked at the crossings so traffic can
    // turn into the other street.
    const auto& traffic = layout.value("traffic", json::object());
    const double laneWidth = traffic.value("laneWidth", street / 4);
    const int perBlock = std::max(1, traffic.value("nodesPerBlock", 2));
    const int alongX = bx * perBlock, alongZ = bz * perBlock;
    w.Add("roadNodes", "RoadNodes", "city");
    auto nodeId = [](const char* dir, int line, int k) {
        return std::string("node_") + dir + std::to_string(line) + "_" + std::to_string(k);
    };
    int nodeCount = 0;
    // dir "n": street i, k along z; dir "e": street j, k along x.
    for (int pass = 0; pass < 2; ++pass) {
        const bool north = pass == 0;
        const int streets = north ? bx : bz, steps = north ? alongZ : alongX;
        for (int i = 0; i <= streets; ++i) {
            for (int k = 0; k <= steps; ++k) {
                const double along = (north ? z0 : x0) + k * period / perBlock;
                const double across = (north ? x0 : z0) + i * period;
                const double px = north ? across : along, pz = north ? along : across;
                const char* dir = north ? "n" : "e";
                json& n = w.Add(nodeId(dir, i, k),
                                std::string("Node") + dir + std::to_string(i) + "_" + std::to_string(k),
                                "roadNodes");
                n["transform"] = {{"position", Vec(px, 0, pz)}};
                json node = {{"type", "RoadNode"}, {"laneWidth", laneWidth}};
                if (k + 1 <= steps) node["nextNode"] = RefComponent(nodeId(dir, i, k + 1), "RoadNode");
                if (k > 0) node["previousNode"] = RefComponent(nodeId(dir, i, k - 1), "RoadNode");
                // At a crossing: the crossing street's nodes on either side are further ways on.
                if (k % perBlock == 0) {
                    const char* other = north ? "e" : "n";
                    const int crossing = k / perBlock;  // which street crosses here
                    const int otherSteps = north ? alongX : alongZ;
                    const int at = i * perBlock;  // this street's place on the other
                    json nexts = json::array(), prevs = json::array();
                    if (at + 1 <= otherSteps)
                        nexts.push_back(RefComponent(nodeId(other, crossing, at + 1), "RoadNode"));
                    if (at > 0) prevs.push_back(RefComponent(nodeId(other, crossing, at - 1), "RoadNode"));
                    if (!nexts.empty()) node["nextNodes"] = nexts;
                    if (!prevs.empty()) node["previousNodes"] = prevs;
                }
                n["components"] = json::array({node});
                ++nodeCount;
            }
        }
    }
    return nodeCount;
}

json ParkedCopy(const json& source) {
    json copy = source;
    json kept = json::array();
    for (const auto& o : copy.at("objects")) {
        const std::string id = o.value("id", "");
        if (id == "driver" || id.rfind("driver_", 0) == 0) continue;
        kept.push_back(o);
    }
    copy["objects"] = kept;
    for (auto& c : copy["objects"][0]["components"]) {
        if (c.value("type", "") == "CarComponents" || c.value("type", "") == "BikeComponents")
            c.erase("driver");
        // A parked car stays where the city puts it, however far the hero goes.
        if (c.value("type", "") == "DestroySceneObject") c["isAuto"] = true;
    }
    return copy;
}

int BuildTraffic(SceneWriter& w, const json& layout, const std::string& contentDir) {
    const auto& traffic = layout.value("traffic", json::object());
    // Parked cars and bikes the hero can take, copied from their prefabs, and the traffic package's
    // objects. A parked entry is [x, z, yaw] or [x, z, yaw, prefab]; parked vehicles have nobody in
    // them (their AI driver's objects are left out), traffic spawns them with their driver.
    const std::string carPrefab = traffic.value("carPrefab", std::string("prefabs/traffic_car.json"));
    std::map<std::string, json> prefabs;
    auto prefab = [&](const std::string& path) -> const json& {
        auto it = prefabs.find(path);
        if (it == prefabs.end()) it = prefabs.emplace(path, ReadJson(contentDir + "/" + path)).first;
        return it->second;
    };
    w.Add("parkedCars", "ParkedCars", "city");
    int parked = 0;
    auto park = [&](const json& pc, const std::string& defaultPrefab, const std::string& kind) {
        const std::string path = pc.size() > 3 ? pc.at(3).get<std::string>() : defaultPrefab;
        const std::string prefix = "parked" + std::to_string(parked) + "_";
        const std::string root =
            CopyPrefab(w, ParkedCopy(prefab(path)), prefix, "parkedCars", pc.at(0).get<double>(), 0.3,
                       pc.at(1).get<double>(), pc.size() > 2 ? pc.at(2).get<double>() : 0.0);
        w.Last(root)["name"] = "Parked" + kind + std::to_string(parked);
        // Parked and empty: nobody drives it until the hero gets in, and blown up it counts as a
        // destroyed car and goes, as a traffic car does.
        for (auto& o : w.Last(root)["components"])
            if (o.value("type", "") == "TrafficDriver") {
                o["vehicleStatus"] = "EmptyOn";
                o["isAutoCar"] = true;
            }
        ++parked;
    };
    for (const auto& pc : traffic.value("parkedCars", json::array())) park(pc, carPrefab, "Car");
    for (const auto& pb : traffic.value("parkedBikes", json::array()))
        park(pb, traffic.value("bikePrefab", std::string("prefabs/bike.json")), "Bike");
    json trafficCars = json::array();
    for (const auto& path : traffic.value("trafficCars", json::array({carPrefab})))
        trafficCars.push_back(json{{"prefab", path}});
    // Pedestrians the traffic manager spawns on the sidewalks around the hero.
    json humans = json::array();
    for (const auto& path : traffic.value("humans", json::array())) humans.push_back(json{{"prefab", path}});
    json& vcam = w.Add("vehicleCamera", "VehicleCamera");
    vcam["transform"] = {{"position", Vec(0, 3, -6)}};
    vcam["components"] =
        json::array({json{{"type", "Camera"}, {"enabled", false}, {"depth", 1}, {"cullingMask", kStreetView}},
                     json{{"type", "VehicleCamera"}, {"enabled", false}}});
    json& tm = w.Add("trafficManager", "TrafficManager", "city");
    tm["components"] = json::array({json{{"type", "TrafficManager"},
                                         {"trafficCars", trafficCars},
                                         {"humans", humans},
                                         {"sidewalkOffset", traffic.value("sidewalkOffset", 9.0)},
                                         {"vehicleCamera", RefComponent("vehicleCamera", "VehicleCamera")},
                                         {"playerCamera", RefComponent("mainCamera", "PlayerCamera")},
                                         {"maxVehicles", traffic.value("maxVehicles", 20)},
                                         {"maxHumans", traffic.value("maxHumans", 20)},
                                         {"maxChaseVehicles", traffic.value("maxChaseVehicles", 0)},
                                         {"minSpawnDistance", traffic.value("minSpawnDistance", 50.0)},
                                         {"maxSpawnDistance", traffic.value("maxSpawnDistance", 130.0)}}});
    return parked;
}

}  // namespace citygen
