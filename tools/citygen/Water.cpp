// Water the hero can get into, and the small places around it: a swimming pool (its whole basin a
// "pool" volume: any time in it drowns him, swimming starts at its surface), shallow puddles of
// "water" that make his steps splash (two of them overlap), the gym's data holder in the gym room,
// and the surface walker's corner: a wall with a ceiling jutting from its top, a small box walker
// in front of it and a marked pad from which the hero drives it.
#include <string>

#include "City.h"

namespace citygen {

namespace {

// Out of the aiming ray, the rope's rays and the surface walker's rays.
constexpr int kIgnoreRaycast = 2;

json Trigger(const json& size) { return json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", size}}; }

double At(const json& spec, const char* key, int i) { return spec.at(key).at(i).get<double>(); }

// A drawn box without a collider.
void Shape(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
           double x, double y, double z, double sx, double sy, double sz, const std::string& color) {
    json& o = w.Add(id, name, parent);
    o["layer"] = kIgnoreRaycast;
    o["transform"] = {{"position", Vec(x, y, z)}, {"scale", Vec(sx, sy, sz)}};
    o["components"] = json::array({Renderer("Cube", color)});
}

// The pool: tiled walls on three sides, open on the fourth (the near, -z side) where the hero walks in
// over its floor at street level; the water a translucent block up to `surface`.
void Pool(SceneWriter& w, const json& spec) {
    const double sx = At(spec, "size", 0), sz = At(spec, "size", 1), surface = spec.value("surface", 1.0);
    json& root = w.Add("swimPool", "SwimmingPool", "city");
    root["transform"] = {{"position", Vec(At(spec, "at", 0), 0, At(spec, "at", 1))},
                         {"rotation", Vec(0, spec.value("yaw", 0.0), 0)}};
    // The whole basin drowns: tagged "pool" (SwimmingController drains the hero while he is in it).
    json& basin = w.Add("swimPoolWater", "SwimmingPoolWater", "swimPool");
    basin["tag"] = "pool";
    basin["layer"] = kIgnoreRaycast;
    basin["transform"] = {{"position", Vec(0, 0.95, 0)}};
    basin["components"] = json::array({Trigger(Vec(sx, 1.9, sz))});
    // Swimming starts where the hero's body meets the surface.
    json& top = w.Add("swimPoolSurface", "SwimmingPoolSurface", "swimPool");
    top["layer"] = kIgnoreRaycast;
    top["transform"] = {{"position", Vec(0, surface, 0)}};
    top["components"] = json::array({Trigger(Vec(sx, 0.2, sz)), json{{"type", "SwimmingStartVolume"}}});
    Shape(w, "swimPoolFloor", "SwimmingPoolFloor", "swimPool", 0, 0.01, 0, sx, 0.02, sz, "#8fd8e8");
    Shape(w, "swimPoolBody", "SwimmingPoolBody", "swimPool", 0, surface / 2, 0, sx, surface, sz, "#2f86c8a0");
    const double t = 0.3, h = surface + 0.2;
    StaticBox(w, "swimPoolWallN", "SwimmingPoolWallNorth", "swimPool", 0, h / 2, sz / 2 + t / 2, sx + 2 * t,
              h, t, 0, "#e9f1f4");
    StaticBox(w, "swimPoolWallE", "SwimmingPoolWallEast", "swimPool", sx / 2 + t / 2, h / 2, 0, t, h, sz, 0,
              "#e9f1f4");
    StaticBox(w, "swimPoolWallW", "SwimmingPoolWallWest", "swimPool", -sx / 2 - t / 2, h / 2, 0, t, h, sz, 0,
              "#e9f1f4");
    // A stripe of tiles along the open side shows where the water begins.
    Shape(w, "swimPoolLip", "SwimmingPoolLip", "swimPool", 0, 0.02, -sz / 2 - 0.3, sx + 2 * t, 0.04, 0.6,
          "#e9f1f4");
}

// Shallow puddles: each a thin sheet of water and a low "water" volume (below the camera's reach).
int Shallows(SceneWriter& w, const json& list) {
    int n = 0;
    for (const auto& spec : list) {
        const std::string id = "shallows" + std::to_string(n);
        const double sx = At(spec, "size", 0), sz = At(spec, "size", 1);
        json& o = w.Add(id, "Shallows" + std::to_string(n), "city");
        o["tag"] = "water";
        o["layer"] = kIgnoreRaycast;
        o["transform"] = {{"position", Vec(At(spec, "at", 0), 0.3, At(spec, "at", 1))}};
        o["components"] = json::array({Trigger(Vec(sx, 0.6, sz))});
        Shape(w, id + "_sheet", "ShallowsSheet", id, 0, -0.28, 0, sx, 0.03, sz, "#4aa3df90");
        ++n;
    }
    return n;
}

// The gym's data: where the hero stands in the room and the places of its three exercises.
void Gym(SceneWriter& w, const json& spec) {
    const std::string room = spec.value("room", "gymInterior");
    w.Add("gymController", "GymController", room);
    const auto place = [&](const std::string& id, const std::string& name, const json& p) {
        json& t = w.Add(id, name, "gymController");
        t["transform"] = {{"position", Vec(p.at(0).get<double>(), 0.05, p.at(1).get<double>())},
                          {"rotation", Vec(0, p.at(2).get<double>(), 0)}};
        return RefComponent(id, "Transform");
    };
    const json player = place("gymPlayerPosition", "PlayerPosition", spec.at("player"));
    json exercises = json::array();
    int k = 0;
    for (const auto& p : spec.at("exercises")) {
        exercises.push_back(
            place("gymExercise" + std::to_string(k), "ExercisePosition" + std::to_string(k), p));
        ++k;
    }
    w.Last("gymController")["components"] = json::array({json{
        {"type", "GymController"}, {"playerCurrentPosition", player}, {"exercisePositions", exercises}}});
}

// The surface walker's corner, in its own frame: the walker faces +z toward a wall whose top carries a
// ceiling reaching back over it; the pad lies behind the walker, so the hero on it looks at both.
void SurfaceWalker(SceneWriter& w, const json& spec) {
    const double width = spec.value("width", 8.0), height = spec.value("height", 5.0);
    const double wallZ = spec.value("wallDistance", 4.0), overhang = spec.value("overhang", 4.5);
    json& root = w.Add("walkerCorner", "SurfaceWalkerCorner", "city");
    root["transform"] = {{"position", Vec(At(spec, "at", 0), 0, At(spec, "at", 1))},
                         {"rotation", Vec(0, spec.value("yaw", 0.0), 0)}};
    const double t = 0.5;
    StaticBox(w, "walkerWall", "SurfaceWalkerWall", "walkerCorner", 0, (height + t) / 2, wallZ + t / 2, width,
              height + t, t, 0, "#8a7f9c");
    StaticBox(w, "walkerCeiling", "SurfaceWalkerCeiling", "walkerCorner", 0, height + t / 2,
              wallZ - overhang / 2, width, t, overhang, 0, "#6f6583");

    // The walker: a 0.6 m box whose own gravity holds it to whatever it stands on.
    const double size = 0.6;
    json& walker = w.Add("surfaceWalker", "SurfaceWalker", "walkerCorner");
    walker["transform"] = {{"position", Vec(0, size / 2 + 0.02, 0)}};
    walker["components"] = json::array({
        json{{"type", "Rigidbody"},
             {"mass", 5},
             {"useGravity", false},
             {"constraints", json::array({"FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"})}},
        json{{"type", "BoxCollider"}, {"size", Vec(size, size, size)}},
        json{{"type", "QM_CharController"},
             {"moveSpeed", spec.value("moveSpeed", 3.0)},
             {"boxCollider", RefComponent("surfaceWalker", "BoxCollider")}},
    });
    Shape(w, "surfaceWalker_body", "SurfaceWalkerBody", "surfaceWalker", 0, 0, 0, size, size, size,
          "#ff8a3d");
    // Its face: eyes and a visor on the front, so its heading shows on a wall and a ceiling.
    Shape(w, "surfaceWalker_visor", "SurfaceWalkerVisor", "surfaceWalker", 0, 0.1, size / 2 + 0.01, 0.44,
          0.14, 0.03, "#1e2230");
    for (int side = 0; side < 2; ++side)
        Shape(w, "surfaceWalker_eye" + std::to_string(side), "SurfaceWalkerEye", "surfaceWalker",
              side == 0 ? -0.11 : 0.11, 0.1, size / 2 + 0.03, 0.08, 0.08, 0.02, "#9df2ff");

    // The pad: stepping on it hands the keys to the walker, L hands them back.
    const double pad = 2;
    json& p = w.Add("walkerPad", "SurfaceWalkerPad", "walkerCorner");
    p["layer"] = kIgnoreRaycast;
    p["transform"] = {{"position", Vec(0, 1, -spec.value("padDistance", 4.0))}};
    p["components"] = json::array(
        {Trigger(Vec(pad, 2, pad)),
         json{{"type", "SurfaceWalkerPad"}, {"walker", RefComponent("surfaceWalker", "QM_CharController")}}});
    Shape(w, "walkerPad_mark", "SurfaceWalkerPadMark", "walkerPad", 0, -0.98, 0, pad, 0.04, pad, "#f2c230");
    Shape(w, "walkerPad_inner", "SurfaceWalkerPadInner", "walkerPad", 0, -0.955, 0, pad - 0.5, 0.02,
          pad - 0.5, "#2b2b2b");
}

}  // namespace

int BuildWater(SceneWriter& w, const json& layout) {
    if (!layout.contains("water")) return 0;
    const auto& water = layout["water"];
    if (water.contains("pool")) Pool(w, water["pool"]);
    const int shallows = Shallows(w, water.value("shallows", json::array()));
    if (water.contains("gym")) Gym(w, water["gym"]);
    if (water.contains("surfaceWalker")) SurfaceWalker(w, water["surfaceWalker"]);
    return shallows + (water.contains("pool") ? 1 : 0);
}

}  // namespace citygen
