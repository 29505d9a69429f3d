// Turns the hand-written city layout (tools/city/layout.json) into the gameplay scene file.
// Deterministic: the same layout gives the same scene, byte for byte.
//
//   citygen LAYOUT OUTPUT
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

json Vec(double x, double y, double z) { return json::array({x, y, z}); }

class SceneWriter {
public:
    json& Add(const std::string& id, const std::string& name, const std::string& parent = "") {
        json o;
        o["id"] = id;
        o["name"] = name;
        if (!parent.empty()) o["parent"] = parent;
        objects_.push_back(std::move(o));
        return objects_.back();
    }
    json Build() { return json{{"objects", objects_}}; }
    json& Last(const std::string& id) {
        for (auto& o : objects_)
            if (o["id"] == id) return o;
        throw std::runtime_error("no object " + id);
    }

private:
    json objects_ = json::array();
};

json Ref(const std::string& id) { return json{{"ref", id}}; }
json RefComponent(const std::string& id, const std::string& type) { return json{{"ref", id}, {"component", type}}; }

json Renderer(const std::string& mesh, const std::string& color) {
    return json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", color}};
}

// A box with a static collider and a visual child scaled to it.
void StaticBox(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
               double x, double y, double z, double sx, double sy, double sz, int layer, const std::string& color) {
    json& o = w.Add(id, name, parent);
    o["layer"] = layer;
    o["transform"] = {{"position", Vec(x, y, z)}};
    o["components"] = json::array({json{{"type", "BoxCollider"}, {"size", Vec(sx, sy, sz)}}});
    json& m = w.Add(id + "_mesh", name + "Mesh", id);
    m["layer"] = layer;
    m["transform"] = {{"scale", Vec(sx, sy, sz)}};
    m["components"] = json::array({Renderer("Cube", color)});
}

void Hero(SceneWriter& w, const std::string& id, const std::string& name, bool robot) {
    json& h = w.Add(id, name);
    h["tag"] = "Player";
    h["layer"] = 10;
    h["active"] = false;
    h["transform"] = {{"position", Vec(0, 1, 0)}};
    h["components"] = json::array({
        json{{"type", "Rigidbody"}, {"mass", 70}, {"constraints", {"FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"}}},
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

// Rewrites every {"ref": id} inside a prefab's component data to the copy's ids.
void RenameRefs(json& v, const std::string& prefix) {
    if (v.is_object()) {
        if (v.contains("ref") && v["ref"].is_string()) v["ref"] = prefix + v["ref"].get<std::string>();
        for (auto& [k, x] : v.items()) RenameRefs(x, prefix);
    } else if (v.is_array()) {
        for (auto& x : v) RenameRefs(x, prefix);
    }
}

// Writes a copy of a prefab's objects into the scene, its root placed at (x, z) facing `yaw`;
// returns the root's id.
std::string CopyPrefab(SceneWriter& w, const json& prefab, const std::string& prefix, const std::string& parent,
                       double x, double y, double z, double yaw) {
    std::string root;
    for (const auto& src : prefab.at("objects")) {
        json o = src;
        o["id"] = prefix + src.at("id").get<std::string>();
        if (src.contains("parent")) {
            o["parent"] = prefix + src["parent"].get<std::string>();
        } else {
            root = o["id"];
            if (!parent.empty()) o["parent"] = parent;
            o["transform"]["position"] = Vec(x, y, z);
            o["transform"]["rotation"] = Vec(0, yaw, 0);
        }
        if (o.contains("components")) RenameRefs(o["components"], prefix);
        const std::string id = o["id"];
        json& dst = w.Add(id, o.value("name", id), o.value("parent", ""));
        for (auto& [k, v] : o.items())
            if (k != "id" && k != "name" && k != "parent") dst[k] = v;
    }
    return root;
}

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + " cannot be read");
    return json::parse(in);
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
        const auto& grid = layout.at("grid");
        const int bx = grid.at("blocksX"), bz = grid.at("blocksZ");
        const double block = grid.at("blockSize"), street = grid.at("streetWidth");
        const double period = block + street;
        const auto& b = layout.at("buildings");
        std::mt19937 rng(layout.value("seed", 1));
        std::uniform_real_distribution<double> height(b.at("minHeight").get<double>(), b.at("maxHeight").get<double>());
        const auto colors = b.at("colors").get<std::vector<std::string>>();
        const double inset = b.value("inset", 4.0);

        SceneWriter w;
        // The city root: the environment the bootstrap switches on.
        json& city = w.Add("city", "City");
        city["active"] = false;
        const double width = bx * period + street, depth = bz * period + street;
        StaticBox(w, "ground", "Ground", "city", 0, -0.5, 0, width + 40, 1, depth + 40, 0, "#4d6b3c");

        // Streets run along x = k * period and z = k * period; blocks sit between them.
        const double x0 = -bx * period / 2.0, z0 = -bz * period / 2.0;
        json& roads = w.Add("roads", "Roads", "city");
        (void)roads;
        for (int i = 0; i <= bx; ++i) {
            json& r = w.Add("road_x" + std::to_string(i), "RoadNS" + std::to_string(i), "roads");
            r["transform"] = {{"position", Vec(x0 + i * period, 0.01, 0)}, {"scale", Vec(street, 0.02, depth)}};
            r["components"] = json::array({Renderer("Cube", "#3a3a3c")});
        }
        for (int j = 0; j <= bz; ++j) {
            json& r = w.Add("road_z" + std::to_string(j), "RoadEW" + std::to_string(j), "roads");
            r["transform"] = {{"position", Vec(0, 0.01, z0 + j * period)}, {"scale", Vec(width, 0.02, street)}};
            r["components"] = json::array({Renderer("Cube", "#3a3a3c")});
        }
        // Road nodes: one chain per street (north along the x streets, east along the z streets),
        // a node at every crossing and half-way between, linked at the crossings so traffic can
        // turn into the other street.
        const auto& traffic = layout.value("traffic", json::object());
        const double laneWidth = traffic.value("laneWidth", street / 4);
        const int perBlock = std::max(1, traffic.value("nodesPerBlock", 2));
        const int alongX = bx * perBlock, alongZ = bz * perBlock;
        w.Add("roadNodes", "RoadNodes", "city");
        auto nodeId = [](const char* dir, int street, int k) {
            return std::string("node_") + dir + std::to_string(street) + "_" + std::to_string(k);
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
                    json& n = w.Add(nodeId(dir, i, k), std::string("Node") + dir + std::to_string(i) + "_" + std::to_string(k), "roadNodes");
                    n["transform"] = {{"position", Vec(px, 0, pz)}};
                    json node = {{"type", "RoadNode"}, {"laneWidth", laneWidth}};
                    if (k + 1 <= steps) node["nextNode"] = RefComponent(nodeId(dir, i, k + 1), "RoadNode");
                    if (k > 0) node["previousNode"] = RefComponent(nodeId(dir, i, k - 1), "RoadNode");
                    // At a crossing: the crossing street's nodes on either side are further ways on.
                    if (k % perBlock == 0) {
                        const char* other = north ? "e" : "n";
                        const int crossing = k / perBlock;         // which street crosses here
                        const int otherSteps = north ? alongX : alongZ;
                        const int at = i * perBlock;                // this street's place on the other
                        json nexts = json::array(), prevs = json::array();
                        if (at + 1 <= otherSteps) nexts.push_back(RefComponent(nodeId(other, crossing, at + 1), "RoadNode"));
                        if (at > 0) prevs.push_back(RefComponent(nodeId(other, crossing, at - 1), "RoadNode"));
                        if (!nexts.empty()) node["nextNodes"] = nexts;
                        if (!prevs.empty()) node["previousNodes"] = prevs;
                    }
                    n["components"] = json::array({node});
                    ++nodeCount;
                }
            }
        }

        w.Add("buildings", "Buildings", "city");
        int n = 0;
        for (int i = 0; i < bx; ++i)
            for (int j = 0; j < bz; ++j) {
                const double cx = x0 + (i + 0.5) * period, cz = z0 + (j + 0.5) * period;
                const double h = height(rng);
                const double side = block - 2 * inset;
                // Walls the rope can fly to: alternate between the two rope-surface layers.
                const int layer = (n % 2 == 0) ? 12 : 23;
                StaticBox(w, "building" + std::to_string(n), "Building" + std::to_string(n), "buildings", cx, h / 2, cz,
                          side, h, side, layer, colors[n % colors.size()]);
                ++n;
            }

        // Hero characters, in selection-screen order, kept inactive until the bootstrap picks one.
        std::vector<std::string> heroIds;
        for (size_t k = 0; k < layout.at("heroes").size(); ++k) {
            const auto& hero = layout["heroes"][k];
            const std::string id = "hero" + std::to_string(k);
            Hero(w, id, hero.at("name").get<std::string>(), hero.value("kind", "human") == "robot");
            heroIds.push_back(id);
        }

        // Spawn points for the level counter.
        w.Add("spawns", "PlayerPositions");
        std::vector<std::string> spawnIds;
        for (size_t k = 0; k < layout.at("spawnPoints").size(); ++k) {
            const auto& p = layout["spawnPoints"][k];
            const std::string id = "spawn" + std::to_string(k);
            json& s = w.Add(id, "Spawn" + std::to_string(k), "spawns");
            s["transform"] = {{"position", p}};
            spawnIds.push_back(id);
        }

        // What the bootstrap switches on; placeholders until their subsystems arrive.
        json& hud = w.Add("hud", "HUDCanvas");
        hud["active"] = false;
        json& guide = w.Add("guideButton", "GuideButton", "hud");
        guide["active"] = false;
        json& complete = w.Add("levelComplete", "LevelCompletePanel", "hud");
        complete["active"] = false;
        json& ai = w.Add("ai", "AIControl");
        ai["active"] = false;
        json& points = w.Add("gamePoints", "GamePoints");
        points["active"] = false;
        json& first = w.Add("firstPoint", "FirstPoint", "gamePoints");
        first["active"] = false;
        first["transform"] = {{"position", Vec(54, 0, 54)}};
        json& race = w.Add("raceHud", "RaceHUD");
        race["active"] = false;
        json& rig = w.Add("cameraRig", "CameraRig");
        rig["active"] = false;
        rig["transform"] = {{"position", Vec(0, 3, -6)}};
        json& cam = w.Add("mainCamera", "Main Camera", "cameraRig");
        cam["tag"] = "MainCamera";
        cam["transform"] = {{"rotation", Vec(12, 0, 0)}};
        // The player hears the city from the camera.
        cam["components"] = json::array({json{{"type", "Camera"}}, json{{"type", "AudioListener"}}});
        json& sun = w.Add("sun", "Sun");
        sun["transform"] = {{"rotation", Vec(50, -30, 0)}};
        sun["components"] = json::array({json{{"type", "Light"}, {"lightType", "Directional"}, {"intensity", 1.0}}});

        // Parked cars the hero can take, copied from the car prefab, and the traffic package's objects.
        const std::string contentDir = [&] {
            std::string out = argv[2];
            for (int up = 0; up < 2; ++up) {
                const size_t slash = out.find_last_of('/');
                out = slash == std::string::npos ? std::string(".") : out.substr(0, slash);
            }
            return out;
        }();
        const std::string carPrefab = traffic.value("carPrefab", std::string("prefabs/traffic_car.json"));
        const json car = ReadJson(contentDir + "/" + carPrefab);
        w.Add("parkedCars", "ParkedCars", "city");
        int parked = 0;
        for (const auto& pc : traffic.value("parkedCars", json::array())) {
            const std::string prefix = "parked" + std::to_string(parked) + "_";
            const std::string root = CopyPrefab(w, car, prefix, "parkedCars", pc.at(0).get<double>(), 0.3, pc.at(1).get<double>(),
                                                pc.size() > 2 ? pc.at(2).get<double>() : 0.0);
            // Parked: nobody drives it until the hero gets in.
            for (auto& o : w.Last(root)["components"])
                if (o.value("type", "") == "TrafficDriver") {
                    o["vehicleStatus"] = "EmptyOff";
                    o["isAutoCar"] = true;
                }
            ++parked;
        }
        json& vcam = w.Add("vehicleCamera", "VehicleCamera");
        vcam["transform"] = {{"position", Vec(0, 3, -6)}};
        vcam["components"] = json::array({json{{"type", "Camera"}, {"enabled", false}, {"depth", 1}},
                                          json{{"type", "VehicleCamera"}, {"enabled", false}}});
        json& tm = w.Add("trafficManager", "TrafficManager", "city");
        tm["components"] = json::array({json{{"type", "TrafficManager"},
                                             {"trafficCars", json::array({json{{"prefab", carPrefab}}})},
                                             {"vehicleCamera", RefComponent("vehicleCamera", "VehicleCamera")},
                                             {"maxVehicles", traffic.value("maxVehicles", 20)},
                                             {"maxHumans", traffic.value("maxHumans", 20)},
                                             {"maxChaseVehicles", traffic.value("maxChaseVehicles", 0)},
                                             {"minSpawnDistance", traffic.value("minSpawnDistance", 50.0)},
                                             {"maxSpawnDistance", traffic.value("maxSpawnDistance", 130.0)}}});
        // The HUD carries the vehicle input manager (the HUD reads its flags on its own object).
        w.Last("hud")["components"] = json::array({json{{"type", "VehicleInputManager"}, {"controlMode", 1}}});

        // Level goals.
        json& lm = w.Add("levels", "LevelManager");
        json levelRefs = json::array();
        for (size_t k = 0; k < layout.at("levels").size(); ++k) {
            const auto& l = layout["levels"][k];
            const std::string id = "level" + std::to_string(k);
            json& o = w.Add(id, "Level" + std::to_string(k), "levels");
            o["components"] = json::array({json{{"type", "LevelHandler"},
                                                {"totalHavetoKill", l.at("kill")},
                                                {"totalCarHaveToDestroy", l.at("cars")}}});
            levelRefs.push_back(RefComponent(id, "LevelHandler"));
        }
        lm["components"] = json::array({json{{"type", "LevelManager"}, {"levels", levelRefs}, {"CompletePanel", Ref("levelComplete")}}});

        // The bootstrap.
        json players = json::array(), positions = json::array();
        for (auto& id : heroIds) players.push_back(Ref(id));
        for (auto& id : spawnIds) positions.push_back(RefComponent(id, "Transform"));
        json& gc = w.Add("gameController", "GameController");
        gc["components"] = json::array({json{
            {"type", "GameController"},
            {"player", players},
            {"openWorldHandler", {{"enviorment", Ref("city")}, {"envPos", RefComponent("city", "Transform")},
                                  {"playerPos", RefComponent(spawnIds.front(), "Transform")}, {"AIControl", Ref("ai")},
                                  {"player_y", 0}, {"firstPoint", Ref("firstPoint")}, {"vehicleFirst", json::array()}}},
            {"racingModeHandler", {{"gamePlayUI", Ref("raceHud")}}},
            {"Canvas_", Ref("hud")},
            {"camera", Ref("cameraRig")},
            {"GamePoints", Ref("gamePoints")},
            {"guidBtn", Ref("guideButton")},
            {"playerPositions", positions},
        }});
        w.Add("progress", "Data")["components"] = json::array({json{{"type", "Data"}}});

        // The sound manager with its four sources (music, effects, breathing, the hands-up voice).
        json& sound = w.Add("soundManager", "SoundManger");
        const auto soundSource = [&](const std::string& id, const std::string& name, bool loop) {
            w.Add(id, name, "soundManager")["components"] =
                json::array({json{{"type", "AudioSource"}, {"playOnAwake", false}, {"loop", loop}}});
            return RefComponent(id, "AudioSource");
        };
        const auto clip = [](const std::string& file) { return json{{"asset", "sounds/" + file}}; };
        const json musicSource = soundSource("soundMusic", "Music", true);
        const json effectsSource = soundSource("soundEffects", "Effects", false);
        const json breathingSource = soundSource("soundBreathing", "Breathing", true);
        const json handsUpSource = soundSource("soundHandsUp", "HandsUp", false);
        sound["components"] = json::array({json{
            {"type", "SoundManger"},
            {"S_mainMenu", clip("music_menu.ogg")},
            {"S_Gameplay", clip("music_gameplay.ogg")},
            {"RaceModeSoundBg", clip("music_race.ogg")},
            {"S_InCar", json::array({clip("radio_1.ogg"), clip("radio_2.ogg"), clip("radio_3.ogg")})},
            {"S_OnBike", clip("engine_loop.wav")},
            {"S_peopleCryOnShoot", clip("shout_1.wav")},
            {"S_playerHitSound", clip("hit.wav")},
            {"S_btnclick", clip("click.wav")},
            {"S_btnclickMode", clip("button_click.wav")},
            {"S_breathSound", clip("breathing.wav")},
            {"s_HandsUpSound", clip("shout_2.wav")},
            {"s_WomenHitedSound", clip("shout_3.wav")},
            {"S_GameOver", clip("music_gameover.ogg")},
            {"S_ClubeDance", clip("music_club.ogg")},
            {"RobotDeadsound", clip("explosion.wav")},
            {"firesound", clip("gunshot_pistol.wav")},
            {"brakeSound", clip("brake.wav")},
            {"sourcePlaying", musicSource},
            {"tempSoundPlay", effectsSource},
            {"BreathingSource", breathingSource},
            {"handsUpsoundSource", handsUpSource},
        }});

        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
        out << w.Build().dump(1) << "\n";
        std::printf("citygen: %d buildings, %d road nodes, %d parked cars, %zu heroes, %zu spawn points -> %s\n", n, nodeCount,
                    parked, heroIds.size(), spawnIds.size(), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "citygen: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
