// The city's people placed by hand (the traffic manager adds pedestrians around the hero as he
// goes): enemy groups, police officers, dancers and crowds, each a copy of one of the prefabs
// tools/peoplegen writes. Every person is a scene root: a take-down holds the root of the hierarchy
// its back volume is in.
#include <stdexcept>
#include <string>
#include <vector>

#include "City.h"

namespace citygen {

int BuildPeople(SceneWriter& w, const json& layout, const std::string& contentDir) {
    // "people": {"groups": [{"name": N, "prefabs": [P, ...], "places": [[x, z, yaw], ...]}, ...]}.
    // The k-th place of a group is named N<k> and takes the group's prefabs in turn.
    int people = 0;
    const auto& groups = layout.value("people", json::object()).value("groups", json::array());
    for (const auto& g : groups) {
        const std::string name = g.at("name");
        const auto& files = g.at("prefabs");
        if (files.empty()) throw std::runtime_error("people group \"" + name + "\" has no prefabs");
        std::vector<json> prefabs;
        for (const auto& f : files) prefabs.push_back(ReadJson(contentDir + "/" + f.get<std::string>()));
        int k = 0;
        for (const auto& at : g.at("places")) {
            const std::string root =
                CopyPrefab(w, prefabs[static_cast<size_t>(k) % prefabs.size()],
                           name + std::to_string(k) + "_", "", at.at(0).get<double>(), 0,
                           at.at(1).get<double>(), at.size() > 2 ? at.at(2).get<double>() : 0.0);
            w.Last(root)["name"] = name + std::to_string(k);
            ++k;
            ++people;
        }
    }
    return people;
}

}  // namespace citygen
