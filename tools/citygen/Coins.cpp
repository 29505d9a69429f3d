// Coins on the roads: rows of the road-coin prefab in both lanes of a street, half-way along a block,
// where the traffic and the hero's car drive through them (only a vehicle takes a road coin; the
// money on the pavements is the hero's to pick up).
#include <string>

#include "City.h"

namespace citygen {

int BuildRoadCoins(SceneWriter& w, const json& layout, const std::string& contentDir) {
    const auto& coins = layout.value("coins", json::object());
    const auto& rows = coins.value("rows", json::array());
    if (rows.empty()) return 0;
    const json prefab = ReadJson(contentDir + "/" + coins.value("prefab", "prefabs/road_coin.json"));
    const int perRow = coins.value("perRow", 5);
    const double spacing = coins.value("spacing", 4.0);
    const double lane =
        coins.value("laneOffset", 3.5);  // lane centre from the centre line (the road nodes' lane width)
    w.Add("roadCoins", "RoadCoins", "city");
    int n = 0;
    for (const auto& row : rows) {
        // [x, z, "north" | "east"]: the row's middle on a street's centre line, and the way it runs.
        const double x = row.at(0).get<double>(), z = row.at(1).get<double>();
        const bool north = row.at(2).get<std::string>() == "north";
        for (const double side : {-lane, lane})
            for (int k = 0; k < perRow; ++k) {
                const double along = (k - (perRow - 1) / 2.0) * spacing;
                const double cx = north ? x + side : x + along;
                const double cz = north ? z + along : z + side;
                CopyPrefab(w, prefab, "coin" + std::to_string(n++) + "_", "roadCoins", cx, 0, cz,
                           north ? 0 : 90);
            }
    }
    return n;
}

}  // namespace citygen
