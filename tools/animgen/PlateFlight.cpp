// Each path is a closed loop, so a plate flying it round and round never jumps: an ellipse through
// the air in front of the shooter (offsets from where the plate's spawner stands, x to the right,
// y up, z away), with its own size, tilt, speed and direction, keyed every 1/24 of the way.
#include "PlateFlight.h"

#include <cmath>

using nlohmann::json;

namespace {

struct Loop {
    float seconds;        // one round
    float width, height;  // half-axes across (x) and up (y)
    float depth;          // half-axis away from the shooter (z), in step with the width
    float lift;           // centre height above the spawner
    float shift;          // centre to the right
    float direction;      // +1 or -1: which way round
    float phase;          // where on the loop a plate starts, in turns
};

// The six loops: wide and low, high and narrow, tilted away, small and quick, a tall slow one,
// and one out on the left.
constexpr Loop kLoops[] = {
    {5.0f, 9.0f, 3.0f, 2.0f, 2.5f, 0.0f, 1, 0.00f},  {4.0f, 4.0f, 4.5f, 1.0f, 4.5f, 1.5f, -1, 0.25f},
    {6.0f, 8.0f, 2.0f, 6.0f, 3.5f, -1.0f, 1, 0.50f}, {3.0f, 3.0f, 2.0f, 1.5f, 3.0f, -3.0f, -1, 0.10f},
    {7.0f, 6.0f, 5.0f, 3.0f, 5.0f, 2.0f, 1, 0.60f},  {4.5f, 5.0f, 3.0f, 4.0f, 3.0f, -6.0f, -1, 0.85f},
};
constexpr int kKeys = 24;

float Round(float v) { return std::round(v * 1000) / 1000; }

json PathClip(const Loop& l) {
    json keys = json::array();
    for (int i = 0; i <= kKeys; ++i) {
        const float turn = l.phase + l.direction * static_cast<float>(i) / kKeys;
        const float a = 6.2831853f * turn;
        keys.push_back({Round(l.seconds * i / kKeys), Round(l.shift + l.width * std::cos(a)),
                        Round(l.lift + l.height * std::sin(a)), Round(l.depth * std::sin(a + 1.2f))});
    }
    return {{"length", l.seconds}, {"loop", true}, {"bones", {{"Disc", {{"position", keys}}}}}};
}

}  // namespace

nlohmann::json PlateFlightController() {
    json motions = json::array();
    for (int i = 0; i < 6; ++i)
        motions.push_back({{"threshold", i},
                           {"pose", "poses/plate_path_" + std::to_string(i) + ".json"},
                           {"length", kLoops[i].seconds}});
    json state = {
        {"name", "Flight"}, {"loop", true}, {"blend", {{"parameter", "Blend"}, {"motions", motions}}}};
    json layer = {{"name", "Base Layer"},
                  {"defaultState", "Flight"},
                  {"weight", 1},
                  {"states", json::array({state})},
                  {"transitions", json::array()}};
    return {{"parameters", json::array({{{"name", "Blend"}, {"type", "float"}}})},
            {"layers", json::array({layer})}};
}

std::vector<std::pair<std::string, nlohmann::json>> PlateFlightPaths() {
    std::vector<std::pair<std::string, json>> out;
    for (int i = 0; i < 6; ++i) out.emplace_back("plate_path_" + std::to_string(i), PathClip(kLoops[i]));
    return out;
}
