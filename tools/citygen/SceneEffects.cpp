// The city's moving set dressing, from the layout's "sceneEffects":
//   lamps     street lamps on the sidewalks: a pole, an arm over the road and a lamp head with a warm
//             point light whose brightness follows a curve (LightBehaviorAuto): most hum steadily, the
//             ones marked "flicker" are failing and stutter. Each lamp's cycle has its own length, so
//             neighbours never pulse in step.
//   spinners  props that turn: a burger stand's sign board spinning up on its pole (Rotator, a curve
//             step per frame) and a rooftop fan turning at a steady rate (RotateObject).
//   lines     neon strips along the building fronts, their texture flipping through the frames of
//             textures/neon_*.png (LineRendererAnim on a LineRenderer sharing materials/neon_line.json).
// Keys: [time, value] pairs, straight between them.
#include <string>

#include "City.h"

namespace citygen {

namespace {

json Curve(const json& keys) {
    json out = json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        const double t = keys[i].at(0).get<double>(), v = keys[i].at(1).get<double>();
        // The slope of the straight line to the next key (and from the previous one), so the curve
        // runs straight between keys.
        auto slope = [&](size_t a, size_t b) {
            const double dt = keys[b].at(0).get<double>() - keys[a].at(0).get<double>();
            return dt > 0 ? (keys[b].at(1).get<double>() - keys[a].at(1).get<double>()) / dt : 0.0;
        };
        const double in = i > 0 ? slope(i - 1, i) : 0.0, out_ = i + 1 < keys.size() ? slope(i, i + 1) : 0.0;
        out.push_back({{"time", t}, {"value", v}, {"inTangent", in}, {"outTangent", out_}});
    }
    return json{{"keys", out}};
}

void Part(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent, json pos,
          json scale, const std::string& mesh, const std::string& color) {
    json& o = w.Add(id, name, parent);
    o["transform"] = {{"position", std::move(pos)}, {"scale", std::move(scale)}};
    o["components"] = json::array({Renderer(mesh, color)});
}

int BuildLamps(SceneWriter& w, const json& fx) {
    const auto& lamps = fx.value("lamps", json::object());
    if (lamps.empty()) return 0;
    const double height = lamps.value("height", 5.5);
    const json steady = Curve(lamps.at("steadyCurve")), flicker = Curve(lamps.at("flickerCurve"));
    int n = 0;
    for (const auto& p : lamps.value("places", json::array())) {
        const std::string id = "lamp" + std::to_string(n);
        json& lamp = w.Add(id, "StreetLamp" + std::to_string(n), "sceneEffects");
        lamp["transform"] = {{"position", Vec(p.at(0).get<double>(), 0, p.at(1).get<double>())},
                             {"rotation", Vec(0, p.at(2).get<double>(), 0)}};
        // The lamp's own forward points over the road: the arm reaches out along it.
        Part(w, id + "_pole", "Pole", id, Vec(0, height / 2, 0), Vec(0.16, height / 2, 0.16), "Cylinder",
             "#3a3d42");
        Part(w, id + "_arm", "Arm", id, Vec(0, height, 0.7), Vec(0.1, 0.1, 1.5), "Cube", "#3a3d42");
        // The lamp head: its glass (scaled) carries the light, which a scale does not change.
        const bool failing = p.size() > 3 && p.at(3) == "flicker";
        json& head = w.Add(id + "_head", "LampHead", id);
        head["transform"] = {{"position", Vec(0, height - 0.15, 1.35)}, {"scale", Vec(0.5, 0.18, 0.5)}};
        head["components"] =
            json::array({Renderer("Cube", "#fff1c8"),
                         json{{"type", "Light"},
                              {"lightType", "Point"},
                              {"color", lamps.value("color", std::string("#ffd9a0"))},
                              {"intensity", 1.5},
                              {"range", lamps.value("range", 14.0)}},
                         json{{"type", "LightBehaviorAuto"},
                              {"LightCurve", failing ? flicker : steady},
                              // 2.3 .. 4.1 s cycles, by lamp, so the row never pulses together.
                              {"GraphScaleX", failing ? 1.7 : 2.3 + 0.45 * (n % 5)},
                              {"GraphScaleY", lamps.value("graphScaleY", 1.0)}}});
        ++n;
    }
    return n;
}

int BuildSpinners(SceneWriter& w, const json& fx) {
    int n = 0;
    for (const auto& s : fx.value("spinners", json::array())) {
        const std::string id = "spinner" + std::to_string(n);
        const auto& at = s.at("at");
        const double height = s.value("height", 4.0);
        const std::string kind = s.value("kind", std::string("Rotator"));
        w.Add(id, kind == "Rotator" ? "SpinningSign" + std::to_string(n) : "RoofFan" + std::to_string(n),
              "sceneEffects")["transform"] = {
            {"position", Vec(at.at(0).get<double>(), 0, at.at(1).get<double>())}};
        Part(w, id + "_pole", "Pole", id, Vec(0, height / 2, 0), Vec(0.12, height / 2, 0.12), "Cylinder",
             "#55585e");
        json& turning = w.Add(id + "_turn", kind == "Rotator" ? "Board" : "Blades", id);
        turning["transform"] = {{"position", Vec(0, height, 0)}};
        if (kind == "Rotator") {
            // Spins up over its curve's first seconds, then turns `step` degrees every frame.
            turning["components"] = json::array({json{
                {"type", "Rotator"}, {"curve", Curve(s.at("curve"))}, {"speed", s.value("speed", 1.0)}}});
            Part(w, id + "_face", "Face", id + "_turn", Vec(0, 0.6, 0), Vec(2.4, 1.2, 0.12), "Cube",
                 s.value("color", std::string("#e8452c")));
            Part(w, id + "_label", "Label", id + "_turn", Vec(0, 0.6, 0), Vec(1.6, 0.5, 0.16), "Cube",
                 "#ffd23f");
        } else {
            turning["components"] =
                json::array({json{{"type", "RotateObject"}, {"speed", s.value("speed", 90.0)}}});
            for (int b = 0; b < 3; ++b) {
                json& blade = w.Add(id + "_blade" + std::to_string(b), "Blade", id + "_turn");
                blade["transform"] = {{"rotation", Vec(0, 120 * b, 0)}};
                Part(w, id + "_blade" + std::to_string(b) + "_mesh", "Mesh",
                     id + "_blade" + std::to_string(b), Vec(0, 0, 0.9), Vec(0.3, 0.05, 1.8), "Cube",
                     s.value("color", std::string("#c9ccd1")));
            }
        }
        ++n;
    }
    return n;
}

int BuildLines(SceneWriter& w, const json& fx) {
    const auto& lines = fx.value("lines", json::object());
    json textures = json::array();
    for (const auto& t : lines.value("textures", json::array())) textures.push_back(json{{"asset", t}});
    int n = 0;
    for (const auto& l : lines.value("strips", json::array())) {
        const std::string id = "neon" + std::to_string(n);
        json points = json::array();
        for (const auto& p : l.at("points"))
            points.push_back(Vec(p.at(0).get<double>(), p.at(1).get<double>(), p.at(2).get<double>()));
        json& o = w.Add(id, "NeonStrip" + std::to_string(n), "sceneEffects");
        o["components"] =
            json::array({json{{"type", "LineRenderer"},
                              {"positions", points},
                              {"startWidth", l.value("width", 0.35)},
                              {"endWidth", l.value("width", 0.35)},
                              {"startColor", l.value("color", std::string("#ffffff"))},
                              {"endColor", l.value("color", std::string("#ffffff"))},
                              {"textureMode", "Tile"},
                              {"material", json{{"asset", lines.at("material")}}}},
                         json{{"type", "LineRendererAnim"},
                              {"AnimationTextures", textures},
                              {"AnimationPlaybackSpeed", lines.value("secondsPerFrame", 0.12)}}});
        ++n;
    }
    return n;
}

}  // namespace

int BuildSceneEffects(SceneWriter& w, const json& layout) {
    const auto& fx = layout.value("sceneEffects", json::object());
    if (fx.empty()) return 0;
    w.Add("sceneEffects", "SceneEffects", "city");
    return BuildLamps(w, fx) + BuildSpinners(w, fx) + BuildLines(w, fx);
}

}  // namespace citygen
