// One building on every block of the street grid but the park's.
#include <random>
#include <string>
#include <vector>

#include "City.h"

namespace citygen {

int BuildBuildings(SceneWriter& w, const json& layout, const Grid& grid) {
    const int bx = grid.blocksX, bz = grid.blocksZ;
    const double block = grid.block, period = grid.period, x0 = grid.x0, z0 = grid.z0;
    const auto& b = layout.at("buildings");
    std::mt19937 rng(layout.value("seed", 1));
    std::uniform_real_distribution<double> height(b.at("minHeight").get<double>(),
                                                  b.at("maxHeight").get<double>());
    const auto colors = b.at("colors").get<std::vector<std::string>>();
    const double inset = b.value("inset", 4.0);

    w.Add("buildings", "Buildings", "city");
    int n = 0, built = 0;
    for (int i = 0; i < bx; ++i)
        for (int j = 0; j < bz; ++j) {
            const double cx = x0 + (i + 0.5) * period, cz = z0 + (j + 0.5) * period;
            const double h = height(rng);
            // The park's block keeps its number (and the random sequence) so every other building
            // stays as it was.
            if (IsParkBlock(layout, i, j)) {
                ++n;
                continue;
            }
            const double side = block - 2 * inset;
            // Walls the rope can fly to: alternate between the two rope-surface layers.
            const int layer = (n % 2 == 0) ? 12 : 23;
            StaticBox(w, "building" + std::to_string(n), "Building" + std::to_string(n), "buildings", cx,
                      h / 2, cz, side, h, side, layer, colors[n % colors.size()]);
            // What the hero's car loses health on when it crashes into it.
            w.Last("building" + std::to_string(n))["tag"] = "building";
            // People walk the streets, not the roofs: a random walking point drawn high up would
            // otherwise land on a roof no path leads to.
            w.Last("building" + std::to_string(n))["components"].push_back(
                json{{"type", "NavMeshModifier"}, {"overrideArea", true}, {"area", 1}});
            ++n;
            ++built;
        }
    return built;
}

}  // namespace citygen
