// What the guns need in the city: the one effects pool every muzzle flash, shell, hit, blood
// effect and projectile comes from, and targets to shoot at.
#include "City.h"

namespace citygen {

namespace {

// Arms a copied gunner with the mini gun: no launcher, no laser; its model grows barrels and a flash,
// two sound sources (the firing loop, the reload) hang under the gun, and a volume around (x, z)
// turns him on the hero who walks into it.
void MiniGunFor(SceneWriter& w, const std::string& root, const std::string& p, const json& guns, double x,
                double z) {
    // The AI neither fires a launcher nor shows a pistol shot: the mini gun does the shooting.
    json& comps = w.Last(root)["components"];
    for (auto it = comps.begin(); it != comps.end();)
        it = it->value("type", "") == "WeaponController" ? comps.erase(it) : it + 1;
    for (auto& c : comps)
        if (c.value("type", "") == "AICharacterControl") c.erase("weapon");

    w.Last(p + "gunModel")["transform"]["scale"] = Vec(0.12, 0.12, 0.5);
    for (int b = 0; b < 3; ++b) {
        json& barrel = w.Add(p + "barrel" + std::to_string(b), "Barrel" + std::to_string(b), p + "gun");
        barrel["layer"] = 15;
        barrel["transform"] = {{"position", Vec(-0.03 + 0.03 * b, 0.02 * (b % 2), 0.42)},
                               {"rotation", Vec(90, 0, 0)},
                               {"scale", Vec(0.025, 0.09, 0.025)}};
        barrel["components"] = json::array({Renderer("Cylinder", "#15171a")});
    }
    json& flash = w.Add(p + "miniGunFlash", "MiniGunFlash", p + "muzzle");
    flash["active"] = false;
    flash["layer"] = 15;
    flash["transform"] = {{"position", Vec(0, 0, 0.28)}, {"scale", Vec(0.12, 0.12, 0.18)}};
    flash["components"] = json::array({json{{"type", "MeshRenderer"},
                                            {"mesh", "Sphere"},
                                            {"color", "#ffd65a"},
                                            {"material", {{"asset", "materials/muzzle_flash.json"}}}}});
    w.Last(p + "muzzle")["transform"]["position"] = Vec(0, 0, 0.45);
    auto source = [&](const std::string& id, const std::string& clip, bool loop) {
        json& s = w.Add(p + id, id, p + "gun");
        s["components"] = json::array({json{{"type", "AudioSource"},
                                            {"clip", {{"asset", clip}}},
                                            {"loop", loop},
                                            {"playOnAwake", false},
                                            {"spatialBlend", 1},
                                            {"minDistance", 3},
                                            {"maxDistance", 45}}});
    };
    source("FireSound", "sounds/gunshot_minigun.wav", true);
    source("ReloadSound", "sounds/reload.wav", false);
    // He opens up when the hero comes within range: a volume of his own, loose in the scene (as
    // part of his body his AI would take the hero's fists touching it for blows) and on the layer
    // rays pass through, so it stops no shot and no crosshair.
    json& range = w.Add(p + "range", "MiniGunnerRange");
    range["layer"] = 2;
    range["transform"] = {{"position", Vec(x, 1, z)}};
    range["components"] = json::array(
        {json{{"type", "SphereCollider"},
              {"isTrigger", true},
              {"radius", guns.value("miniGunnerRange", 20.0)}},
         json{{"type", "ActiveParentEnemy"}, {"parent", RefComponent(root, "AICharacterControl")}}});

    w.Last(p + "gun")["components"] = json::array(
        {json{{"type", "MiniGunController"},
              {"bullet", {{"prefab", guns.value("miniGunBullet", "prefabs/minigun_enemy_bullet.json")}}},
              {"muzzleFlash", Ref(p + "miniGunFlash")},
              {"spawnPoint", RefComponent(p + "muzzle", "Transform")},
              {"fireRate", guns.value("miniGunFireRate", 0.12)},
              {"reloadTime", guns.value("miniGunReloadTime", 6.0)},
              {"bulletSpeed", 60},
              {"parent", RefComponent(root, "AICharacterControl")},
              {"fireSound", RefComponent(p + "FireSound", "AudioSource")},
              {"reloadSound", RefComponent(p + "ReloadSound", "AudioSource")}}});
}

}  // namespace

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

    // Enemy mini gunners: a Shooter whose pistol and laser give way to a mini gun that sprays a pool
    // of bullets at the hero once he comes within range (or anything else makes it hunt him).
    const auto& miniGunners = guns.value("miniGunners", json::array());
    if (!miniGunners.empty()) {
        const json gunner = ReadJson(contentDir + "/" + guns.value("gunnerPrefab", "prefabs/shooter.json"));
        int g = 0;
        for (const auto& at : miniGunners) {
            const std::string p = "minigunner" + std::to_string(g) + "_";
            const std::string root = CopyPrefab(w, gunner, p, "", at.at(0).get<double>(), 0,
                                                at.at(1).get<double>(), at.at(2).get<double>());
            w.Last(root)["name"] = "EnemyMiniGunner" + std::to_string(g);
            MiniGunFor(w, root, p, guns, at.at(0).get<double>(), at.at(1).get<double>());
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
