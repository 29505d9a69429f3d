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

int BuildEnemyGroups(SceneWriter& w, const json& layout, const std::string& contentDir) {
    // "enemyGroups": {"groups": [{"name": N, "prefabs": [P, ...], "places": [[x, z, yaw], ...],
    //   "trigger": {"at": [x, z], "size": [sx, sz]}, "waves": [n, ...]}]}. Every member stands
    // waiting (role PoliceManStatic, which hunts once woken). Without "waves" the hero at the trigger
    // wakes the whole group; with them the members wait switched off and come out wave by wave, the
    // first when the hero comes near, each next when the last of the one before is down.
    int members = 0;
    const auto& groups = layout.value("enemyGroups", json::object()).value("groups", json::array());
    for (const auto& g : groups) {
        const std::string name = g.at("name");
        const auto& files = g.at("prefabs");
        const auto& places = g.at("places");
        if (files.empty()) throw std::runtime_error("enemy group \"" + name + "\" has no prefabs");
        if (places.empty()) throw std::runtime_error("enemy group \"" + name + "\" has no places");
        const bool waves = g.contains("waves");
        if (waves) {
            int sum = 0;
            for (const auto& n : g.at("waves")) {
                if (n.get<int>() <= 0)
                    throw std::runtime_error("enemy group \"" + name + "\": a wave of no one");
                sum += n.get<int>();
            }
            if (sum != static_cast<int>(places.size()))
                throw std::runtime_error("enemy group \"" + name + "\": its waves bring " +
                                         std::to_string(sum) + " members for " +
                                         std::to_string(places.size()) + " places");
        }
        std::vector<json> prefabs;
        for (const auto& f : files) prefabs.push_back(ReadJson(contentDir + "/" + f.get<std::string>()));
        json group = json::array();
        int k = 0;
        for (const auto& at : places) {
            const std::string root =
                CopyPrefab(w, prefabs[static_cast<size_t>(k) % prefabs.size()],
                           name + std::to_string(k) + "_", "", at.at(0).get<double>(), 0,
                           at.at(1).get<double>(), at.size() > 2 ? at.at(2).get<double>() : 0.0);
            json& o = w.Last(root);
            o["name"] = name + std::to_string(k);
            if (waves) o["active"] = false;
            // Standing at their places until woken (the hunt gives them their running speed).
            for (auto& c : o["components"]) {
                if (c.value("type", "") == "AICharacterControl") c["charaterAction"] = "PoliceManStatic";
                if (c.value("type", "") == "NavMeshAgent") c["speed"] = 0;
            }
            group.push_back(RefComponent(root, "AICharacterControl"));
            ++k;
            ++members;
        }
        const auto& trigger = g.at("trigger");
        const std::string id = name + "_trigger";
        json& t = w.Add(id, name + "Trigger");
        t["layer"] = 2;  // a trigger: out of the shots' way
        t["transform"] = {
            {"position", Vec(trigger.at("at").at(0).get<double>(), 0, trigger.at("at").at(1).get<double>())}};
        json activater = {{"type", "EnemyActivater"}, {"nearObjController", group}};
        if (waves) {
            activater["enemiesPerWave"] = g.at("waves");
            activater["wavesOnTrigger"] = true;
        }
        t["components"] = json::array({
            json{{"type", "BoxCollider"},
                 {"isTrigger", true},
                 {"size",
                  Vec(trigger.at("size").at(0).get<double>(), 6, trigger.at("size").at(1).get<double>())},
                 {"center", Vec(0, 3, 0)}},
            activater,
        });
    }
    return members;
}

}  // namespace citygen
