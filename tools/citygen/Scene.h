// The scene file citygen writes, and the small building blocks every part of the city shares.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace citygen {

using nlohmann::json;

json Vec(double x, double y, double z);
json Ref(const std::string& id);
json RefComponent(const std::string& id, const std::string& type);
json Renderer(const std::string& mesh, const std::string& color);
json ReadJson(const std::string& path);

// The objects of the scene in the order they are added. A reference returned by Add or Last is
// good only until the next Add (the list may move): find an object again with Last.
class SceneWriter {
public:
    json& Add(const std::string& id, const std::string& name, const std::string& parent = "");
    json& Last(const std::string& id);
    json Build() const;

private:
    json objects_ = json::array();
};

// The city's ground plan, from the layout's grid: streets run along x = k * period and
// z = k * period, blocks sit between them.
struct Grid {
    int blocksX = 0, blocksZ = 0;
    double block = 0, street = 0, period = 0;
    double width = 0, depth = 0;  // of the whole street grid
    double x0 = 0, z0 = 0;        // the first street of each direction

    static Grid FromLayout(const json& layout);
};

// What the street cameras draw: every layer but the minimap's (the map marks high above the city).
constexpr int kStreetView = ~(1 << 20);

// A box with a static collider and a visual child scaled to it.
void StaticBox(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
               double x, double y, double z, double sx, double sy, double sz, int layer,
               const std::string& color);

// Writes a copy of a prefab's objects into the scene, its root placed at (x, z) facing `yaw`;
// returns the root's id.
std::string CopyPrefab(SceneWriter& w, const json& prefab, const std::string& prefix,
                       const std::string& parent, double x, double y, double z, double yaw);

}  // namespace citygen
