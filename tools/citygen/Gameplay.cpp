// The play around the city: the objects the bootstrap switches on, the gameplay camera, the sun,
// the pickups, the level goals, the bootstrap itself and the sound manager.
#include <stdexcept>
#include <string>
#include <utility>

#include "City.h"

namespace citygen {

void BuildCameraAndSwitchedObjects(SceneWriter& w, const json& layout) {
    // What the bootstrap switches on; placeholders until their subsystems arrive.
    json& hud = w.Add("hud", "HUDCanvas");
    hud["active"] = false;
    json& guide = w.Add("guideButton", "GuideButton", "hud");
    guide["active"] = false;
    json& complete = w.Add("levelComplete", "LevelCompletePanel", "hud");
    complete["active"] = false;
    json& ai = w.Add("ai", "AIControl");
    ai["active"] = false;
    // The alarms of gunfire and of the police reach the people within 30 units of the hero in play
    // (the sampler's centre when it has none of its own).
    w.Add("alarmSampler", "AlarmSampler", "ai")["components"] =
        json::array({json{{"type", "NearObjectController"}, {"radius", 30}}});
    json& points = w.Add("gamePoints", "GamePoints");
    points["active"] = false;
    json& first = w.Add("firstPoint", "FirstPoint", "gamePoints");
    first["active"] = false;
    first["transform"] = {{"position", Vec(54, 0, 54)}};
    json& race = w.Add("raceHud", "RaceHUD");
    race["active"] = false;
    json& rig = w.Add("cameraRig", "CameraRig");
    rig["active"] = false;
    rig["transform"] = {{"position", Vec(0, 3, -6)}};
    // The gameplay camera orbits the hero. It hears the city for the player, and its own small
    // trigger volume (a kinematic body, out of the crosshair ray's layers) tells it when it is under water.
    json& cam = w.Add("mainCamera", "Main Camera", "cameraRig");
    cam["tag"] = "MainCamera";
    cam["layer"] = 2;
    cam["transform"] = {{"rotation", Vec(12, 0, 0)}};
    const auto& camData = layout.value("camera", json::object());
    cam["components"] = json::array({
        json{{"type", "Camera"},
             {"fieldOfView", camData.value("fieldOfView", 60.0)},
             {"nearClipPlane", 0.1},
             {"farClipPlane", 1000.0},
             {"cullingMask", kStreetView}},
        json{{"type", "AudioListener"}},
        json{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
        json{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.2}},
        json{{"type", "PlayerCamera"},
             // the buildings (both rope-surface layers) pull the camera in front of them
             {"lineOfSightMask", json::array({"RopeSurface", "RopeSurface2"})},
             // The sway point and the position share one smoothing velocity, so both springs are
             // kept stiff: a soft sway point trails metres behind a walking hero (and can start the
             // line-of-sight ray inside a wall), and a soft position spring, its velocity taken by
             // the sway point every frame, crawls toward the framing at a few percent a frame.
             {"smoothTime", camData.value("smoothTime", 0.05)},
             {"smoothRotate", camData.value("smoothRotate", 0.04)},
             {"xSpeed", camData.value("xSpeed", 150.0)},
             {"ySpeed", camData.value("ySpeed", 120.0)},
             {"yMinLimit", -40},
             {"yMaxLimit", 60},
             {"cameraDistance", camData.value("cameraDistance", 3.2)},
             {"targetOffset", camData.value("targetOffset", json::array({0.4, 1.6, 0}))},
             {"ShotingCameraDistanc", camData.value("aimDistance", 1.6)},
             {"ShootingtargetOffset", camData.value("aimOffset", json::array({0.6, 1.5, 0}))},
             {"visibleMouseCursor", true},  // the HUD's buttons are clicked with it
             {"crosshairImage", json{{"asset", "textures/crosshair.png"}}},
             {"crosshairImage2", json{{"asset", "textures/crosshair_target.png"}}},
             {"waterImage", Ref("ui_waterOverlay")},
             {"hiteEffect", json::array({json{{"prefab", "prefabs/blood_effect.json"}}})}},
        json{{"type", "CursorHit"}},
    });
    json& sun = w.Add("sun", "Sun");
    sun["transform"] = {{"rotation", Vec(50, -30, 0)}};
    sun["components"] =
        json::array({json{{"type", "Light"}, {"lightType", "Directional"}, {"intensity", 1.0}}});
}

int BuildPickups(SceneWriter& w, const json& layout, const std::string& contentDir) {
    // Health bags and money on the pavements: trigger volumes the hero's health behaviour picks up.
    int pickups = 0;
    w.Add("pickups", "Pickups", "city");
    const auto& pick = layout.value("pickups", json::object());
    for (const auto& [kind, file] :
         {std::pair<std::string, std::string>{"healthBags", "prefabs/health_bag.json"},
          std::pair<std::string, std::string>{"money", "prefabs/money_pickup.json"}}) {
        const json prefab = ReadJson(contentDir + "/" + pick.value(kind + "Prefab", file));
        int k = 0;
        for (const auto& at : pick.value(kind, json::array())) {
            CopyPrefab(w, prefab, kind + std::to_string(k++) + "_", "pickups", at.at(0).get<double>(), 0,
                       at.at(1).get<double>(), 0);
            ++pickups;
        }
    }
    return pickups;
}

int BuildSparringPartners(SceneWriter& w, const json& layout, const std::string& contentDir) {
    // People to punch, kick and take down from behind near the start: Fighters who stand their ground
    // (their agent does not walk) until gunfire sends them running. Each is a root object: a take-down
    // holds the root of the volume's hierarchy.
    const auto& sp = layout.value("sparringPartners", json::object());
    const auto& places = sp.value("places", json::array());
    if (places.empty()) return 0;
    const json prefab = ReadJson(contentDir + "/" + sp.value("prefab", "prefabs/sparring_partner.json"));
    int k = 0;
    for (const auto& at : places) {
        const std::string root =
            CopyPrefab(w, prefab, "partner" + std::to_string(k) + "_", "", at.at(0).get<double>(), 0,
                       at.at(1).get<double>(), at.at(2).get<double>());
        w.Last(root)["name"] = "SparringPartner" + std::to_string(k);
        ++k;
    }
    return k;
}

void BuildGameControl(SceneWriter& w, const json& layout, const Heroes& heroes) {
    // Level goals.
    w.Add("levels", "LevelManager");
    json levelRefs = json::array();
    for (size_t k = 0; k < layout.at("levels").size(); ++k) {
        const auto& l = layout["levels"][k];
        const std::string id = "level" + std::to_string(k);
        json& o = w.Add(id, "Level" + std::to_string(k), "levels");
        o["components"] = json::array({json{{"type", "LevelHandler"},
                                            {"totalHavetoKill", l.at("kill")},
                                            {"totalCarHaveToDestroy", l.at("cars")}}});
        levelRefs.push_back(RefComponent(id, "LevelHandler"));
    }
    w.Last("levels")["components"] = json::array(
        {json{{"type", "LevelManager"}, {"levels", levelRefs}, {"CompletePanel", Ref("levelComplete")}}});

    // The bootstrap.
    json players = json::array(), positions = json::array();
    for (auto& id : heroes.ids) players.push_back(Ref(id));
    for (auto& id : heroes.spawnIds) positions.push_back(RefComponent(id, "Transform"));
    json vehicles = json::array();
    for (auto& id : heroes.vehicles) vehicles.push_back(Ref(id));
    if (heroes.spawnIds.empty())
        throw std::runtime_error("\"spawnPoints\" is empty: a run needs somewhere to start");
    json& gc = w.Add("gameController", "GameController");
    gc["components"] = json::array({json{
        {"type", "GameController"},
        {"player", players},
        {"openWorldHandler",
         {{"enviorment", Ref("city")},
          {"envPos", RefComponent("city", "Transform")},
          {"playerPos", RefComponent(heroes.spawnIds.front(), "Transform")},
          {"AIControl", Ref("ai")},
          {"player_y", 0},
          {"firstPoint", Ref("firstPoint")},
          {"vehicleFirst", vehicles}}},
        {"racingModeHandler", {{"gamePlayUI", Ref("raceHud")}}},
        {"Canvas_", Ref("hud")},
        {"camera", Ref("cameraRig")},
        {"GamePoints", Ref("gamePoints")},
        {"guidBtn", Ref("guideButton")},
        {"playerPositions", positions},
    }});
    BuildSoundAndProgress(w);
}

void BuildSoundAndProgress(SceneWriter& w) {
    w.Add("progress", "Data")["components"] = json::array({json{{"type", "Data"}}});

    // The sound manager with its four sources (music, effects, breathing, the hands-up voice).
    w.Add("soundManager", "SoundManger");
    const auto soundSource = [&](const std::string& id, const std::string& name, bool loop) {
        w.Add(id, name, "soundManager")["components"] =
            json::array({json{{"type", "AudioSource"}, {"playOnAwake", false}, {"loop", loop}}});
        return RefComponent(id, "AudioSource");
    };
    const auto clip = [](const std::string& file) { return json{{"asset", "sounds/" + file}}; };
    const json musicSource = soundSource("soundMusic", "Music", true);
    const json effectsSource = soundSource("soundEffects", "Effects", false);
    const json breathingSource = soundSource("soundBreathing", "Breathing", true);
    const json handsUpSource = soundSource("soundHandsUp", "HandsUp", false);
    w.Last("soundManager")["components"] = json::array({json{
        {"type", "SoundManger"},
        {"S_mainMenu", clip("music_menu.ogg")},
        {"S_Gameplay", clip("music_gameplay.ogg")},
        {"RaceModeSoundBg", clip("music_race.ogg")},
        {"S_InCar", json::array({clip("radio_1.ogg"), clip("radio_2.ogg"), clip("radio_3.ogg")})},
        {"S_OnBike", clip("engine_loop.wav")},
        {"S_peopleCryOnShoot", clip("shout_1.wav")},
        {"S_playerHitSound", clip("hit.wav")},
        {"S_btnclick", clip("click.wav")},
        {"S_btnclickMode", clip("button_click.wav")},
        {"S_breathSound", clip("breathing.wav")},
        {"s_HandsUpSound", clip("shout_2.wav")},
        {"s_WomenHitedSound", clip("shout_3.wav")},
        {"S_GameOver", clip("music_gameover.ogg")},
        {"S_ClubeDance", clip("music_club.ogg")},
        {"RobotDeadsound", clip("explosion.wav")},
        {"firesound", clip("gunshot_pistol.wav")},
        {"brakeSound", clip("brake.wav")},
        {"sourcePlaying", musicSource},
        {"tempSoundPlay", effectsSource},
        {"BreathingSource", breathingSource},
        {"handsUpsoundSource", handsUpSource},
    }});
}

}  // namespace citygen
