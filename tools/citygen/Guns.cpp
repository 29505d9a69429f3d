// What the guns need in the city: the one effects pool every muzzle flash, shell, hit, blood
// effect and projectile comes from, and targets to shoot at.
#include "City.h"

namespace citygen {

int BuildGunRange(SceneWriter& w, const json& layout, const std::string& contentDir) {
    const auto& guns = layout.value("guns", json::object());
    json& pool = w.Add("effectsPool", "EffectsPool");
    json prewarm = json::array();
    for (const auto& p : guns.value("pooled", json::array())) prewarm.push_back(json{{"prefab", p}});
    pool["components"] = json::array({json{
        {"type", "EffectsPool"}, {"prewarm", prewarm}, {"prewarmCount", guns.value("prewarmCount", 8)}}});

    // Enemy gunners: Shooters with the laser sight, who shoot when their AI character engages the
    // hero (or a scenario calls LaunchWeapon).
    const auto& gunners = guns.value("gunners", json::array());
    if (!gunners.empty()) {
        const json gunner = ReadJson(contentDir + "/" + guns.value("gunnerPrefab", "prefabs/shooter.json"));
        int g = 0;
        for (const auto& at : gunners) {
            const std::string root =
                CopyPrefab(w, gunner, "gunner" + std::to_string(g) + "_", "", at.at(0).get<double>(), 0,
                           at.at(1).get<double>(), at.at(2).get<double>());
            w.Last(root)["name"] = "EnemyGunner" + std::to_string(g);
            ++g;
        }
    }

    const auto& places = guns.value("targets", json::array());
    if (places.empty()) return 0;
    const json prefab =
        ReadJson(contentDir + "/" + guns.value("targetPrefab", "prefabs/shooting_target.json"));
    w.Add("targets", "ShootingTargets", "city");
    int k = 0;
    for (const auto& at : places) {
        const std::string root =
            CopyPrefab(w, prefab, "target" + std::to_string(k) + "_", "targets", at.at(0).get<double>(), 0,
                       at.at(1).get<double>(), at.at(2).get<double>());
        w.Last(root)["name"] = "ShootingTarget" + std::to_string(k);
        ++k;
    }
    return k;
}

}  // namespace citygen
