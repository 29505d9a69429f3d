// The park: one block of the grid left without a building, with a pond of deadly water and the
// fruit stand (the staged target scene: melons hanging from a beam, two confetti fountains, and a
// bystander who claps when a level is won and must not be aimed at).
#include <string>

#include "City.h"

namespace citygen {

bool IsParkBlock(const json& layout, int i, int j) {
    if (!layout.contains("park")) return false;
    const auto& block = layout["park"].at("block");
    return block.at(0).get<int>() == i && block.at(1).get<int>() == j;
}

int BuildPark(SceneWriter& w, const json& layout, const Grid& grid, const std::string& contentDir) {
    if (!layout.contains("park")) return 0;
    const auto& park = layout["park"];
    const double cx = grid.x0 + (park.at("block").at(0).get<int>() + 0.5) * grid.period;
    const double cz = grid.z0 + (park.at("block").at(1).get<int>() + 0.5) * grid.period;
    w.Add("park", "Park", "city")["transform"] = {{"position", Vec(cx, 0, cz)}};

    // The pond: a visible surface just above the grass, and a trigger volume around it that takes
    // in a walking hero and a car. It is out of the aiming ray's layers, so shots cross it.
    const auto& pond = park.at("pond");
    const double px = pond.at("at").at(0), pz = pond.at("at").at(1);
    const double sx = pond.at("size").at(0), sz = pond.at("size").at(1);
    json& p = w.Add("pond", "Pond", "park");
    p["transform"] = {{"position", Vec(px, 0, pz)}};
    json& water = w.Add("pondWater", "PondWater", "pond");
    water["tag"] = "pool";
    water["layer"] = 2;
    water["transform"] = {{"position", Vec(0, 0.8, 0)}};
    water["components"] = json::array({
        json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(sx, 1.6, sz)}},
        json{{"type", "Pool"}},
    });
    json& surface = w.Add("pondSurface", "PondSurface", "pond");
    surface["transform"] = {{"position", Vec(0, 0.03, 0)}, {"scale", Vec(sx, 0.04, sz)}};
    surface["components"] = json::array({Renderer("Cube", "#2f6fa8")});
    // A flat stone edge round it (drawn only: a car rolls over it into the water).
    const double rim = 0.6;
    const struct {
        double x, z, w, d;
    } edges[] = {{0, (sz + rim) / 2, sx + 2 * rim, rim},
                 {0, -(sz + rim) / 2, sx + 2 * rim, rim},
                 {(sx + rim) / 2, 0, rim, sz},
                 {-(sx + rim) / 2, 0, rim, sz}};
    int e = 0;
    for (const auto& edge : edges) {
        const std::string id = "pondEdge" + std::to_string(e);
        json& o = w.Add(id, "PondEdge" + std::to_string(e++), "pond");
        o["transform"] = {{"position", Vec(edge.x, 0.04, edge.z)}, {"scale", Vec(edge.w, 0.06, edge.d)}};
        o["components"] = json::array({Renderer("Cube", "#9c978c")});
    }

    // The fruit stand: two posts and a beam, the melons hanging under it (switched on by the scene
    // 3.5 s after start; shot at the bystander, they drop), a confetti fountain on each post.
    const auto& stand = park.at("stand");
    json& st = w.Add("fruitStand", "FruitStand", "park");
    st["transform"] = {{"position", Vec(stand.at("at").at(0), 0, stand.at("at").at(1))},
                       {"rotation", Vec(0, stand.value("yaw", 0.0), 0)}};
    const double span = 5, height = 2.4;
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? -span / 2 : span / 2;
        StaticBox(w, "standPost" + std::to_string(side), "StandPost" + std::to_string(side), "fruitStand", x,
                  height / 2, 0, 0.2, height, 0.2, 0, "#7a5533");
    }
    json& beam = w.Add("standBeam", "StandBeam", "fruitStand");
    beam["transform"] = {{"position", Vec(0, height, 0)}};
    json& beamMesh = w.Add("standBeam_mesh", "StandBeamMesh", "standBeam");
    beamMesh["transform"] = {{"scale", Vec(span + 0.2, 0.2, 0.2)}};
    beamMesh["components"] = json::array({Renderer("Cube", "#7a5533")});
    json targets = json::array();
    const int melons = stand.value("targets", 5);
    for (int k = 0; k < melons; ++k) {
        const std::string id = "melon" + std::to_string(k);
        json& m = w.Add(id, "Watermelon" + std::to_string(k), "standBeam");
        m["active"] = false;
        m["transform"] = {{"position", Vec(-span / 2 + span * (k + 0.5) / melons, -0.9, 0)}};
        m["components"] = json::array({json{{"type", "SphereCollider"}, {"radius", 0.22}}});
        json& mesh = w.Add(id + "_mesh", "WatermelonMesh", id);
        mesh["transform"] = {{"scale", Vec(0.48, 0.42, 0.42)}};
        mesh["components"] = json::array({Renderer("Sphere", "#3f8f3a")});
        json& cord = w.Add(id + "_cord", "Cord", id);
        cord["transform"] = {{"position", Vec(0, 0.55, 0)}, {"scale", Vec(0.03, 0.7, 0.03)}};
        cord["components"] = json::array({Renderer("Cube", "#d8cfb0")});
        targets.push_back(Ref(id));
    }
    json effects = json::array();
    for (int side = 0; side < 2; ++side) {
        const std::string id = "standConfetti" + std::to_string(side);
        json& fx = w.Add(id, "Confetti" + std::to_string(side), "fruitStand");
        fx["active"] = false;
        fx["transform"] = {{"position", Vec(side == 0 ? -span / 2 : span / 2, height + 0.2, 0)},
                           {"rotation", Vec(-90, 0, 0)}};  // the cone points up
        fx["components"] = json::array({json{{"type", "ParticleSystem"},
                                             {"loop", true},
                                             {"startLifetime", 1.4},
                                             {"startSpeed", 5},
                                             {"startSize", 0.14},
                                             {"endSize", 0.08},
                                             {"startColor", "#ffd23f"},
                                             {"endColor", "#ff4f9a"},
                                             {"rateOverTime", 30},
                                             {"maxParticles", 60},
                                             {"coneAngle", 30},
                                             {"gravityModifier", 0.6}}});
        effects.push_back(Ref(id));
    }

    // The bystander beside the stand, facing the street side of it.
    const json prefab = ReadJson(contentDir + "/" + park.value("bystanderPrefab", "prefabs/bystander.json"));
    const auto& by = park.at("bystander");
    const std::string man = CopyPrefab(w, prefab, "bystander_", "fruitStand", by.at(0).get<double>(), 0,
                                       by.at(1).get<double>(), by.at(2).get<double>());

    w.Last("fruitStand")["components"] = json::array({json{{"type", "activateOBjects"},
                                                           {"WatermelonObjects", targets},
                                                           {"effect", effects},
                                                           {"man", RefComponent(man, "Animator")},
                                                           {"Missionfail", Ref("ui_missionFailed")}}});
    return melons;
}

}  // namespace citygen
