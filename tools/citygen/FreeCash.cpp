// The "FreeCashMode" scene, the shooting challenge the menu's shooting list opens (Mode 3), from a
// layout of its own (tools/city/free_cash.json, "scene": "FreeCashMode") with the city's builders: a
// corner of streets and buildings, the human hero, the gameplay camera, an empty traffic manager
// (the HUD and its camera reach the hero through it), the HUD with its panels, the sound manager
// and the progress store; then the range:
//   range.stand     [x, z, yaw] where the hero stands (the camera rig behind him)
//   range.counters  [x, z, width, height, depth]: the tables and shelves the bottles stand on
//   range.levels    one per level of the menu's shooting list: {"rounds": N, "bottles": [[x, y, z], ...]}
// Each level's bottles sit under an object of their own, which the ShootingChallenge switches on for
// the chosen level (it counts them for targetKill and hands the rounds on as totalBulletSM).
//
// There is no bootstrap here: what it switches on in the city (the HUD, the camera, the hero) is on
// from the start, and the hero starts in shoot control because Mode is 3. The pause is UIController's
// (the HUD's pause button, Escape and the pause panel's buttons go through it): restart reloads this
// scene, home goes to the menu. The HUD's in-game store has no stock here and its button goes.
#include <cmath>
#include <stdexcept>
#include <string>

#include "City.h"

namespace citygen {

namespace {

json Binding(const std::string& method) {
    return json::array({json{{"target", RefComponent("uiController", "UIController")}, {"method", method}}});
}

void Rebind(SceneWriter& w, const std::string& button, const std::string& method) {
    for (auto& c : w.Last(button)["components"])
        if (c.value("type", "") == "Button") c["onClick"] = Binding(method);
}

void SetText(SceneWriter& w, const std::string& id, const std::string& text) {
    for (auto& c : w.Last(id)["components"])
        if (c.value("type", "") == "Text") c["text"] = text;
}

}  // namespace

int BuildFreeCash(SceneWriter& w, const json& layout, const std::string& contentDir) {
    const Grid grid = Grid::FromLayout(layout);
    BuildStreets(w, layout, grid);
    BuildBuildings(w, layout, grid);
    const Heroes heroes = BuildHeroes(w, layout, contentDir);
    if (heroes.human.empty()) throw std::runtime_error("\"heroes\" needs a human hero for the challenge");
    BuildCameraAndSwitchedObjects(w, layout);
    BuildTraffic(w, layout, contentDir);
    BuildHud(w, layout.value("hud", json::object()));
    for (const char* id : {"ui_gunShop", "ui_store"}) {
        json& o = w.Add(id, id == std::string("ui_gunShop") ? "GunShopPanel" : "GamePlayStore", "hud");
        o["layer"] = 5;
        o["active"] = false;
        o["components"] = json::array({Fill()});
    }
    w.Last("ui_btnInGamePannel")["active"] = false;
    LinkHeroToHud(w, heroes);
    BuildSoundAndProgress(w);

    const auto& range = layout.at("range");
    const auto& stand = range.at("stand");
    const double sx = stand.at(0).get<double>(), sz = stand.at(1).get<double>(),
                 yaw = stand.at(2).get<double>();
    // Switched on from the start: the streets, the hero (without his guide arrow: nothing to lead him to),
    // the HUD and the camera behind him.
    json& hero = w.Last(heroes.human);
    hero["active"] = true;
    hero["transform"]["position"] = Vec(sx, 1, sz);
    hero["transform"]["rotation"] = Vec(0, yaw, 0);
    w.Last(heroes.human + "_guideArrow")["active"] = false;
    w.Last("hud")["active"] = true;
    w.Last("city")["active"] = true;
    json& rig = w.Last("cameraRig");
    rig["active"] = true;
    const double rad = yaw * 3.14159265358979 / 180;
    rig["transform"] = {{"position", Vec(sx - 6 * std::sin(rad), 3, sz - 6 * std::cos(rad))},
                        {"rotation", Vec(0, yaw, 0)}};
    SetText(w, "ui_objective",
            range.value("objective", std::string("Break every bottle before the rounds run out")));

    // The pause, through UIController: the HUD's pause button and its pause panel's buttons, and
    // Escape (the input map's "Pause", which UIController reads; the HUD's own key handler goes).
    json& ui = w.Add("uiController", "UIController");
    ui["components"] = json::array({json{{"type", "UIController"}, {"pauseDialogue", Ref("ui_pause")}}});
    Rebind(w, "ui_btnPause", "Paused");
    Rebind(w, "ui_btnResume", "Resume");
    Rebind(w, "ui_btnRestart", "ReStart");
    Rebind(w, "ui_btnMainMenu", "Home");
    json& hudComps = w.Last("hud")["components"];
    for (size_t c = 0; c < hudComps.size(); ++c)
        if (hudComps[c].value("type", "") == "PauseKey") hudComps.erase(c--);

    // The range.
    w.Add("range", "ShootingRange", "city");
    int k = 0;
    for (const auto& c : range.value("counters", json::array())) {
        const double h = c.at(3).get<double>();
        StaticBox(w, "counter" + std::to_string(k), "Counter" + std::to_string(k), "range",
                  c.at(0).get<double>(), h / 2, c.at(1).get<double>(), c.at(2).get<double>(), h,
                  c.at(4).get<double>(), 0, range.value("counterColor", std::string("#7a5233")));
        ++k;
    }
    const json bottle =
        ReadJson(contentDir + "/" + range.value("bottlePrefab", std::string("prefabs/bottle.json")));
    json levels = json::array();
    int bottles = 0;
    for (size_t l = 0; l < range.at("levels").size(); ++l) {
        const auto& level = range["levels"][l];
        const std::string group = "challengeLevel" + std::to_string(l);
        w.Add(group, "ChallengeLevel" + std::to_string(l), "range")["active"] = false;
        int b = 0;
        for (const auto& at : level.at("bottles")) {
            const std::string root =
                CopyPrefab(w, bottle, group + "_bottle" + std::to_string(b) + "_", group,
                           at.at(0).get<double>(), at.at(1).get<double>(), at.at(2).get<double>(), 0);
            w.Last(root)["name"] = "Bottle" + std::to_string(l) + "_" + std::to_string(b);
            ++b;
        }
        bottles += b;
        levels.push_back({{"bottles", Ref(group)}, {"rounds", level.at("rounds")}});
    }
    json& challenge = w.Add("shootingChallenge", "ShootingChallenge");
    challenge["components"] = json::array({json{{"type", "ShootingChallenge"},
                                                {"levels", levels},
                                                {"goalText", RefComponent("ui_targetKill", "Text")}}});
    BuildSceneEffects(w, layout);
    return bottles;
}

}  // namespace citygen
