// The gameplay HUD: its building blocks and every panel, label, bar and button the HUD behaviour names.
#include <map>
#include <string>
#include <utility>

#include "City.h"

namespace citygen {

// ---- HUD building blocks ------------------------------------------------------------------------
// Canvas units of the 1280 x 720 reference (City.h); `Span` stretches a rectangle between anchor
// fractions.

json Corner(double ax, double ay, double x, double y, double wd, double ht) {
    return json{{"type", "RectTransform"}, {"anchorMin", {ax, ay}},      {"anchorMax", {ax, ay}},
                {"pivot", {ax, ay}},       {"anchoredPosition", {x, y}}, {"sizeDelta", {wd, ht}}};
}
json Fill(double left, double bottom, double right, double top) {
    return json{{"type", "RectTransform"},
                {"anchorMin", {0, 0}},
                {"anchorMax", {1, 1}},
                {"pivot", {0.5, 0.5}},
                {"anchoredPosition", {(left - right) / 2, (bottom - top) / 2}},
                {"sizeDelta", {-(left + right), -(bottom + top)}}};
}

namespace {

json Span(double x0, double y0, double x1, double y1) {
    return json{{"type", "RectTransform"}, {"anchorMin", {x0, y0}},      {"anchorMax", {x1, y1}},
                {"pivot", {0.5, 0.5}},     {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
}
json ImageOf(const std::string& color, bool raycast = true) {
    json c = {{"type", "Image"}, {"color", color}};
    if (!raycast) c["raycastTarget"] = false;
    return c;
}
json TextOf(const std::string& text, int size, const std::string& align = "MiddleLeft",
            const std::string& color = "#ffffff") {
    return json{{"type", "Text"}, {"text", text}, {"fontSize", size}, {"alignment", align}, {"color", color}};
}

class Hud {
public:
    Hud(SceneWriter& w, std::string ui) : w_(w), ui_(std::move(ui)) {}

    // A UI object; `active` false leaves it switched off until the HUD shows it.
    json& Node(const std::string& id, const std::string& name, const std::string& parent, json rect,
               bool active = true) {
        json& o = w_.Add(id, name, parent);
        o["layer"] = 5;
        if (!active) o["active"] = false;
        o["components"] = json::array({std::move(rect)});
        return o;
    }
    json& Panel(const std::string& id, const std::string& name, const std::string& parent, json rect,
                const std::string& color, bool active = true) {
        json& o = Node(id, name, parent, std::move(rect), active);
        o["components"].push_back(ImageOf(color));
        return o;
    }
    json& Label(const std::string& id, const std::string& name, const std::string& parent, json rect,
                const std::string& text, int size, const std::string& align = "MiddleLeft",
                const std::string& color = "#ffffff") {
        json& o = Node(id, name, parent, std::move(rect));
        o["components"].push_back(TextOf(text, size, align, color));
        return o;
    }
    // A HUD button: the object is named by the button name and its click calls GameUI.btnClick with
    // that name, unless `bindings` says otherwise.
    json& Button(const std::string& name, const std::string& parent, json rect, const std::string& caption,
                 const std::string& color = "#2d6cdf", int size = 20, json bindings = nullptr) {
        const std::string id = Unique(name);
        if (bindings.is_null()) bindings = json::array({Call("btnClick", name)});
        Node(id, name, parent, std::move(rect));
        Last(id)["components"].push_back(ImageOf(color));
        Last(id)["components"].push_back(
            json{{"type", "Button"}, {"targetGraphic", RefComponent(id, "Image")}, {"onClick", bindings}});
        Label(id + "_label", name + "Label", id, Fill(6, 2, 6, 2), caption, size, "MiddleCenter");
        return Last(id);
    }
    json Call(const std::string& method, const std::string& argument = "") const {
        json b = {{"target", RefComponent(ui_, "GameUI")}, {"method", method}};
        if (!argument.empty()) b["argument"] = argument;
        return b;
    }
    // A horizontal bar from 0 to 100 with its fill.
    json& Bar(const std::string& id, const std::string& name, const std::string& parent, json rect,
              const std::string& fill) {
        Panel(id, name, parent, std::move(rect), "#0b0d10c0");
        Panel(id + "_fill", name + "Fill", id, Fill(2, 2, 2, 2), fill, true);
        Last(id + "_fill")["components"][1]["raycastTarget"] = false;
        Last(id)["components"].push_back(json{{"type", "Slider"},
                                              {"minValue", 0},
                                              {"maxValue", 100},
                                              {"value", 100},
                                              {"interactable", false},
                                              {"fillRect", RefComponent(id + "_fill", "RectTransform")}});
        return Last(id);
    }
    // A modal panel: a dimmed full screen with a centred card; returns the card's id.
    std::string Modal(const std::string& id, const std::string& name, const std::string& title,
                      const std::string& titleColor, double wd, double ht, const std::string& body = "") {
        Panel(id, name, ui_, Fill(), "#000000a0", false);
        const std::string card = id + "_card";
        Panel(card, name + "Card", id, Corner(0.5, 0.5, 0, 0, wd, ht), "#161b22f0");
        Label(id + "_title", name + "Title", card, Corner(0.5, 1, 0, -18, wd - 40, 56), title, 40,
              "MiddleCenter", titleColor);
        if (!body.empty())
            Label(id + "_body", name + "Text", card, Fill(30, 90, 30, 84), body, 20, "UpperCenter",
                  "#d8dde3");
        return card;
    }
    json& Last(const std::string& id) { return w_.Last(id); }

private:
    std::string Unique(const std::string& name) {
        const int n = ++uses_[name];
        std::string id = "ui_" + name;
        if (n > 1) id.append("_").append(std::to_string(n));
        return id;
    }
    SceneWriter& w_;
    std::string ui_;
    std::map<std::string, int> uses_;
};

// Where the big-map camera draws: viewport fractions x, y, width, height.
constexpr double kMapView[4] = {0.1, 0.13, 0.8, 0.52};

// One on-screen touch zone of the touch-input package (units of the 1280 x 720 reference, from its anchor).
json Zone(const std::string& name, const std::string& button, const std::string& label, double ax, double ay,
          double x, double y, double size, const std::string& color, bool shown = true) {
    return json{{"name", name},           {"button", button},           {"label", label},
                {"anchor", {ax, ay}},     {"rect", {x, y, size, size}}, {"color", color},
                {"hideGraphics", !shown}, {"reportPresses", shown}};
}

// The achievements panel: a scroll view of the rows the achievement manager builds on start, one per
// achievement, from prefabs/achievement_row.json. The manager sits on an object of its own that is
// always on, so progress reported while the panel is closed still moves its rows. Every name the
// game reports is listed here; the targets and rewards are this city's.
void BuildAchievements(Hud& h, SceneWriter& w, const std::string& gold, const std::string& red) {
    const std::string card = h.Modal("ui_achievements", "AchievementPanel", "ACHIEVEMENTS", gold, 780, 620);
    h.Panel("ui_achievementView", "AchievementView", card, Fill(20, 86, 20, 84), "#0b0d1070");
    json content = Corner(0.5, 1, 0, 0, 0, 0);
    content["anchorMin"] = {0, 1};
    content["anchorMax"] = {1, 1};
    h.Node("ui_achievementContainer", "AchievementContainer", "ui_achievementView", content);
    w.Last("ui_achievementContainer")["components"].push_back(json{{"type", "VerticalLayoutGroup"},
                                                                   {"paddingLeft", 8},
                                                                   {"paddingRight", 8},
                                                                   {"paddingTop", 8},
                                                                   {"paddingBottom", 8},
                                                                   {"spacing", 8},
                                                                   {"fitHeight", true}});
    w.Last("ui_achievementView")["components"].push_back(json{{"type", "RectMask2D"}});
    w.Last("ui_achievementView")["components"].push_back(
        json{{"type", "ScrollRect"},
             {"content", RefComponent("ui_achievementContainer", "RectTransform")},
             {"horizontal", false}});
    h.Button("btnAchivementClose", card, Corner(0.5, 0, 0, 20, 180, 50), "CLOSE", red, 22);

    struct Entry {
        const char* name;
        const char* description;
        double target;
        int reward;
    };
    const Entry entries[] = {
        {"KILL 100 PEOPLE", "Run down 100 people with a car", 100, 1000},
        {"DRIVE TAXI", "Drive a taxi for two minutes", 120, 500},
        {"STEAL VEHICLE", "Throw 5 drivers out of their taxis and vans", 5, 400},
        {"COMPLETE LEVEL 5", "Follow the guide to 5 points", 5, 300},
        {"FIND ALL POINT", "Find every guide point of the city", 10, 600},
        {"GO TO FITNESS", "Work out at the gym", 1, 100},
        {"GO FOR DANCE", "Dance at the club", 1, 100},
        {"DIE 10 TIME", "Fall 10 times and get up again", 10, 200},
        {"DIE BY DROWNING", "Find out that the hero cannot swim for ever", 1, 150},
    };
    json list = json::array();
    for (const Entry& e : entries)
        list.push_back(json{{"Name", e.name},
                            {"Description", e.description},
                            {"IconIncomplete", json{{"asset", "textures/achievement_locked.png"}}},
                            {"IconComplete", json{{"asset", "textures/achievement_done.png"}}},
                            {"RewardPoints", e.reward},
                            {"TargetProgress", e.target}});
    w.Add("ui_achievementManager", "AchievementManager", "hud")["components"] =
        json::array({json{{"type", "AchievementManager"},
                          {"Achievements", list},
                          {"achivementPrefeb", json{{"prefab", "prefabs/achievement_row.json"}}},
                          {"achivementContainer", Ref("ui_achievementContainer")},
                          {"achivementPannel", Ref("ui_achievements")}}});
}

// The success panel's reward counter: the amount counted up in big figures, the coin sound while it
// counts, and banknotes bursting out under the figures at each step (prefabs/money_note.json flies and
// fades by itself). The HUD starts it; its buttons are the panel's, set by the caller.
void BuildRewardCounter(Hud& h, SceneWriter& w, const std::string& card, const std::string& gold) {
    // The notes burst out below the figures, over where the buttons come once it is counted.
    h.Node("ui_successNotes", "MoneyItems", card, Fill());
    h.Node("ui_successNotesFrom", "MoneyItemPos", "ui_successNotes", Corner(0.5, 1, 0, -250, 1, 1));
    h.Label("ui_successCaption", "RewardCaption", card, Corner(0.5, 1, 0, -122, 300, 26), "REWARD", 18,
            "MiddleCenter", "#aab4bf");
    h.Label("ui_successCounter", "RewardText", card, Corner(0.5, 1, 0, -148, 300, 64), "0", 56,
            "MiddleCenter", gold);
    w.Last("ui_successCounter")["components"].push_back(
        json{{"type", "MoneyCounterAdd"},
             {"numOfiteration", 10},
             {"rate", 0.15},
             {"coinsSource", RefComponent("ui_successCounter", "AudioSource")},
             {"rewradMoneyText", RefComponent("ui_successCounter", "Text")},
             {"moneyitem", json{{"prefab", "prefabs/money_note.json"}}},
             {"moneyItemPos", RefComponent("ui_successNotesFrom", "Transform")},
             {"moneyItemParent", RefComponent("ui_successNotes", "Transform")}});
    w.Last("ui_successCounter")["components"].push_back(json{{"type", "AudioSource"},
                                                             {"clip", json{{"asset", "sounds/coin.wav"}}},
                                                             {"loop", true},
                                                             {"playOnAwake", false}});
}

}  // namespace

// The gameplay HUD ("HUDCanvas", switched on by the bootstrap) with every panel, label, bar and
// button the HUD behaviour names, laid out on 1280 x 720 and anchored to the screen's corners and
// edges so it still reads at 800 x 600 (where the canvas is about 1108 x 831 units).
void BuildHud(SceneWriter& w, const json& layout) {
    Hud h(w, "hud");
    json& canvas = w.Last("hud");
    canvas["layer"] = 5;
    canvas["components"] = json::array({
        json{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}, {"matchWidthOrHeight", 0.5}},
        Fill(),
    });
    const std::string blue = "#2d6cdf", green = "#2f9e55", red = "#c8403a", grey = "#4a525c",
                      gold = "#d9a520";

    // Under everything: the underwater tint the camera shows while it is in water.
    h.Panel("ui_waterOverlay", "WaterOverlay", "hud", Fill(), "#1f5fa880", false);
    h.Last("ui_waterOverlay")["components"][1]["raycastTarget"] = false;
    // The fruit stand's mission-failed banner (its bystander was aimed at): shown for 3 s.
    h.Panel("ui_missionFailed", "MissionFailedPanel", "hud", Corner(0.5, 0.5, 0, 140, 460, 96), "#000000b4",
            false);
    h.Last("ui_missionFailed")["components"][1]["raycastTarget"] = false;
    h.Last("ui_missionFailed")["components"].push_back(
        json{{"type", "ObjectGetFalseWithTime"}, {"disabledTime", 3}});
    h.Label("ui_missionFailedText", "MissionFailedText", "ui_missionFailed", Fill(10, 6, 10, 6),
            "MISSION FAILED", 40, "MiddleCenter", "#e0443a");

    // Touch controls. Zones 0, 1 and 8 are the shoot-control controls, 2, 5 and 6 the fight-control
    // ones, 7 throws the rope, 9 dances (the club's dance floor shows it; the normal controls hide it
    // again), 10 leaves an exercise; stick 0 moves. All but the dance and exercise-exit buttons start
    // drawn, so each action mode's controls are there in touch control,
    // where the hero switches only the on-foot button objects below; the keyboard's B and T tidy
    // the zones to the mode. The HUD shows them (and the on-foot and driving buttons) only in touch
    // control or once a finger touched the screen; in keyboard and controller control the key or
    // button hints of the main panel stand in their place.
    const std::string fightColor = "#ff9a3c3c", shootColor = "#ff4a4a3c", moveColor = "#ffffff2a",
                      modeColor = "#59a6ff3c";
    const double s = 84, a = -100, b = -192, c = -284, r1 = 16, r2 = 108, r3 = 200;
    json zones = json::array({
        Zone("Fire", "Fire1", "FIRE", 1, 0, a, r1, s, shootColor),                               // 0
        Zone("SwitchGun", "switchGun", "SWAP", 1, 0, c, r2, s, shootColor),                      // 1
        Zone("Punch", "punch", "PUNCH", 1, 0, b, r1, s, fightColor),                             // 2
        Zone("Jump", "Jump", "JUMP", 1, 0, a, r2, s, moveColor),                                 // 3
        Zone("Run", "Run", "RUN", 1, 0, b, r2, s, moveColor),                                    // 4
        Zone("Kick", "kick", "KICK", 1, 0, c, r1, s, fightColor),                                // 5
        Zone("ShootControl", "SwichControlShoot", "GUN", 1, 0, a, r3, s, modeColor),             // 6
        Zone("Rope", "Rope", "ROPE", 1, 0, c - 92, r1, s, moveColor),                            // 7
        Zone("FightControl", "SwichControlFight", "FISTS", 1, 0, b, r3, s, modeColor),           // 8
        Zone("Dance", "Dance", "DANCE", 1, 0, c, r3, s, moveColor, false),                       // 9
        Zone("ExerciseExit", "ExerciseExit", "EXIT", 0.5, 0, -60, 16, 120, "#ffffff60", false),  // 10
    });
    json sticks = json::array({json{{"name", "Move"},
                                    {"anchor", {0, 0}},
                                    {"center", {150, 150}},
                                    {"radius", 100},
                                    {"horizontalAxis", "Horizontal"},
                                    {"verticalAxis", "Vertical"}}});
    json& touch = w.Add("ui_touchControls", "TouchControls", "hud");
    touch["components"] =
        json::array({json{{"type", "TouchController"}, {"zones", zones}, {"sticks", sticks}}});

    // The on-foot buttons the hero switches in touch control, placed over the zones they stand for
    // (the fire button and the fists act in shoot control; punch, kick and the gun in fight control).
    // They draw nothing: the zones above them are the controls, and in keyboard control, where only
    // the zones change, a drawn frame would be left round a hidden zone. The hero starts in fight control.
    h.Node("ui_playerControl", "PlayerControl", "hud", Fill());
    auto over = [&](const std::string& id, const std::string& name, double x, double y, bool on) {
        h.Node(id, name, "ui_playerControl", Corner(1, 0, x + s, y, s, s), on);
    };
    over("ui_fireBtn", "FireBtn", a, r1, false);
    over("ui_switchControlFight", "SwitchControlFight", b, r3, false);
    over("ui_switchControlFire", "SwitchControlFire", a, r3, true);
    over("ui_punchBtn", "PunchBtn", b, r1, true);
    over("ui_kickBtn", "KickBtn", c, r1, true);
    // The robot's change into its car (shown by the robot on foot in fight control; a human has none).
    h.Button("transformBtn", "ui_playerControl", Corner(1, 0, c - 92 + s, r2, s, s), "CAR", "#c23b2e", 22,
             json::array());
    w.Last("ui_transformBtn")["active"] = false;
    // The hero's powers (touch), left above the stick: the long jump (hidden while jumping), the slam,
    // back to the ground from a flight or a wall, and the two magic casts. The hero binds them
    // (LinkHeroToHud).
    const std::string power = "#6a3fc8", powerDark = "#3d2a73";
    h.Button("btnLongJump", "ui_playerControl", Corner(0, 0, 16, 270, 120, 52), "LONG JUMP", power, 18,
             json::array());
    h.Button("btnHitDown", "ui_playerControl", Corner(0, 0, 146, 270, 120, 52), "SLAM", power, 18,
             json::array());
    h.Button("btnJumpToGround", "ui_playerControl", Corner(0, 0, 16, 330, 120, 52), "GROUND", powerDark, 18,
             json::array());
    h.Button("btnAreaMagic", "ui_playerControl", Corner(0, 0, 146, 330, 120, 52), "AREA MAGIC", power, 16,
             json::array());
    h.Button("btnMagicThrow", "ui_playerControl", Corner(0, 0, 16, 390, 120, 52), "MAGIC", power, 18,
             json::array());
    // Getting into a car (touch): shown by the vehicles while the hero stands at a car's door.
    h.Button("btnGetIn", "ui_playerControl", Corner(1, 0, -24, r3 + s + 16, 150, 56), "GET IN", green, 20,
             json::array({json{{"target", RefComponent("hud", "VehicleInputManager")},
                               {"method", "DrivingRequest"}}}));
    w.Last("ui_btnGetIn")["active"] = false;

    // Driving buttons (shown while the hero drives; the keyboard drives in control mode 1).
    h.Node("ui_vehicleControl", "VehicleControl", "hud", Fill(), false);
    auto vim = [&](const std::string& method) {
        return json::array(
            {json{{"target", RefComponent("hud", "VehicleInputManager")}, {"method", method}}});
    };
    h.Button("btnGetOut", "ui_vehicleControl", Corner(1, 0, -24, 380, 150, 56), "GET OUT", grey, 20,
             vim("DrivingRequest"));
    h.Button("btnCameraView", "ui_vehicleControl", Corner(1, 0, -24, 446, 150, 56), "VIEW", grey, 20,
             vim("ChangeCameraView"));
    // The pedals and the wheel: held zones the driving controls' pedals read each physics step.
    const std::string pedalColor = "#ffffff33", steerColor = "#59a6ff33";
    json pedals = json::array({
        Zone("Gas", "DriveGas", "GAS", 1, 0, -132, 16, 108, "#5cd65c40"),        // 0
        Zone("Brake", "DriveBrake", "BRAKE", 1, 0, -256, 16, 108, "#ff5a5a40"),  // 1
        Zone("Left", "DriveLeft", "LEFT", 0, 0, 24, 16, 108, steerColor),        // 2
        Zone("Right", "DriveRight", "RIGHT", 0, 0, 148, 16, 108, steerColor),    // 3
        Zone("Boost", "DriveBoost", "BOOST", 1, 0, -132, 140, 84, pedalColor),   // 4
    });
    json& drive = w.Add("ui_driveControls", "DriveControls", "ui_vehicleControl");
    drive["components"] = json::array(
        {json{{"type", "TouchController"}, {"zones", pedals}}, json{{"type", "DrivingTouchPedals"}}});
    // The robot's car back into the robot (shown by the robot while he is his car), between the boost
    // and GET OUT.
    h.Button("btnToRobot", "ui_vehicleControl", Corner(1, 0, -24, 300, 150, 56), "ROBOT", "#c23b2e", 20,
             json::array());
    w.Last("ui_btnToRobot")["active"] = false;

    // ---- main panel --------------------------------------------------------------------------
    h.Node("ui_main", "MainPanel", "hud", Fill());
    // Counters, top left.
    h.Panel("ui_stats", "Stats", "ui_main", Corner(0, 1, 16, -16, 250, 148), "#0b0d10a8");
    const char* rows[][3] = {{"COINS", "ui_money", "500"},
                             {"AMMO", "ui_ammo", "0"},
                             {"KILLS", "ui_kills", "0"},
                             {"KICKS", "ui_kicks", "0"}};
    for (int i = 0; i < 4; ++i) {
        const double y = -10 - 32 * i;
        h.Label(std::string(rows[i][1]) + "_caption", std::string(rows[i][0]) + "Caption", "ui_stats",
                Corner(0, 1, 14, y, 100, 30), rows[i][0], 18, "MiddleLeft", i == 0 ? gold : "#aab4bf");
        h.Label(rows[i][1], std::string(rows[i][0]) + "Text", "ui_stats", Corner(0, 1, 112, y, 126, 30),
                rows[i][2], 24, "MiddleRight");
    }
    // Store and achievements, under the counters.
    h.Button("btnInGamePannel", "ui_main", Corner(0, 1, 16, -174, 120, 44), "STORE", green, 18);
    h.Button("btnAchivementBtn", "ui_main", Corner(0, 1, 146, -174, 120, 44), "AWARDS", gold, 18);
    // Health and stamina, top centre.
    h.Panel("ui_barsBack", "BarsFrame", "ui_main", Corner(0.5, 1, 0, -10, 470, 64), "#0b0d10a8");
    h.Label("ui_healthCaption", "HealthCaption", "ui_main", Corner(0.5, 1, -180, -14, 90, 26), "HEALTH", 16,
            "MiddleRight", "#ff9a90");
    h.Bar("ui_healthBar", "HealthBar", "ui_main", Corner(0.5, 1, 50, -16, 330, 24), "#d8443c");
    h.Node("ui_staminaPanel", "StaminaPanel", "ui_main", Corner(0.5, 1, -5, -44, 440, 24));
    h.Label("ui_staminaCaption", "StaminaCaption", "ui_staminaPanel", Corner(0, 0.5, 0, 0, 90, 24), "STAMINA",
            16, "MiddleRight", "#a8ecb0");
    h.Bar("ui_staminaBar", "StaminaBar", "ui_staminaPanel", Corner(1, 0.5, 0, 0, 330, 14), "#3fbf5f");
    // The objective (hidden with its frame when the ammunition runs out).
    h.Node("ui_pointCanvas", "PointCanvas", "ui_main", Corner(0.5, 1, 0, -76, 460, 56));
    h.Panel("ui_objectiveBack", "ObjectiveFrame", "ui_pointCanvas", Fill(), "#0b0d1080");
    h.Label("ui_objective", "ObjectiveText", "ui_objectiveBack", Fill(10, 4, 10, 4), "", 17, "MiddleCenter",
            "#f2f4f7");
    h.Label("ui_targetKill", "TargetKillText", "ui_main", Corner(0.5, 1, 0, -136, 300, 24), "", 16,
            "MiddleCenter");
    h.Label("ui_rank", "RankText", "ui_main", Corner(0.5, 1, 0, -136, 200, 40), "", 30, "MiddleCenter", gold);
    w.Last("ui_rank")["active"] = false;
    // Minimap, top right, with the big-map button on it; pause and help beside it.
    h.Panel("ui_miniMapBorder", "MiniMapBorder", "ui_main", Corner(1, 1, -12, -12, 228, 228), "#0b0d10d0");
    h.Panel("ui_miniMap", "MiniMap", "ui_main", Corner(1, 1, -16, -16, 220, 220), "#ffffff");
    h.Button("btnBigMap", "ui_miniMap", Corner(0, 0, 6, 6, 60, 30), "MAP", "#0b0d10b0", 14,
             json::array({h.Call("ShowBigMap", "true")}));
    h.Button("btnPause", "ui_main", Corner(1, 1, -254, -16, 60, 60), "II", grey, 26);
    h.Button("btnHelp", "ui_main", Corner(1, 1, -254, -86, 60, 60), "?", grey, 28);
    // Key hints, or the controller's buttons once a controller was used last, where the touch
    // buttons stand in touch control (the HUD shows one of them, or neither there).
    auto hints = [&](const std::string& id, const std::string& name, const std::string& text) {
        h.Panel(id, name, "ui_main", Corner(1, 0, -16, 16, 640, 76), "#0b0d1090");
        h.Last(id)["components"][1]["raycastTarget"] = false;
        h.Label(id + "_text", name + "Text", id, Fill(12, 2, 12, 2), text, 16, "MiddleRight", "#dfe4ea");
    };
    hints("ui_keyHints", "KeyHints",
          "V aim / fire    B gun    T fists    X punch    Z kick    E take down    N throw ball\n"
          "Space jump    Shift run    K dance    C crouch    Esc pause    Alt cursor    F car\n"
          "Y / middle mouse rope    Q long jump    J to ground    P area magic    O magic");
    hints("ui_padHints", "PadHints",
          "RT aim / fire    D-pad up gun    D-pad down fists    X punch    B kick    Back car\n"
          "D-pad left take down    A jump    L-stick run    Y dance    R-stick crouch    Start pause");
    w.Last("ui_padHints")["active"] = false;
    // The take-down, shown by the hero while he stands behind a person (LinkHeroToHud binds it).
    h.Button("btnTakeDown", "ui_main", Corner(0.5, 0, 0, 150, 240, 64), "TAKE DOWN", red, 24, json::array());
    w.Last("ui_btnTakeDown")["active"] = false;
    // The gun shop's button, shown while the hero stands at a shop.
    h.Button("btnGunShop", "ui_main", Corner(1, 0.5, -24, 40, 180, 60), "GUN SHOP", gold, 22);
    w.Last("ui_btnGunShop")["active"] = false;
    // The car radio, while the hero drives.
    h.Node("ui_musicPanel", "MusicPanel", "ui_main", Corner(1, 1, -16, -250, 220, 44), false);
    h.Button("btnChangeMusic", "ui_musicPanel", Corner(0, 0.5, 0, 0, 140, 44), "NEXT SONG", blue, 17);
    h.Button("btnChangeMusicOff", "ui_musicPanel", Corner(1, 0.5, 0, 0, 72, 44), "OFF", grey, 17);
    // Dashboard, bottom centre, while the hero drives.
    h.Panel("ui_tachometer", "Tachometer", "ui_main", Corner(0.5, 0, 0, 16, 240, 150), "#0b0d10c8", false);
    h.Panel("ui_needle", "TachometerNeedle", "ui_tachometer", Corner(0.5, 0, 0, 40, 6, 80), "#ff5a3c");
    h.Panel("ui_shiftBar", "ShiftBar", "ui_tachometer", Corner(0, 0, 12, 12, 216, 10), "#ffd24a");
    h.Label("ui_speed", "SpeedText", "ui_tachometer", Corner(0, 1, 12, -8, 110, 40), "0", 32, "MiddleLeft");
    h.Label("ui_speedUnit", "SpeedUnit", "ui_tachometer", Corner(0, 1, 12, -46, 110, 20), "KM/H", 14,
            "MiddleLeft", "#aab4bf");
    h.Label("ui_gear", "GearText", "ui_tachometer", Corner(1, 1, -12, -8, 60, 40), "N", 32, "MiddleRight");
    h.Node("ui_musicOn", "MusicOnBtn", "ui_tachometer", Corner(1, 0, 0, 0, 1, 1), false);
    h.Node("ui_musicOff", "MusicOffBtn", "ui_tachometer", Corner(1, 0, 0, 0, 1, 1), false);

    // First-run card: how to play, until the player closes it (below the crosshair, between the
    // stick and the buttons).
    const std::string keys =
        "W A S D / arrows  move      mouse  look\n"
        "Left Shift  sprint      Space  jump\n"
        "V  aim and fire      B / T  gun / fists\n"
        "K  dance      C  crouch      L  leave exercise\n"
        "Escape  pause      hold Alt  cursor for the buttons\n"
        "Y / middle mouse  rope    Q  long jump    G  slam\n"
        "J  back to the ground    P / O  magic";
    h.Panel("ui_tutorial", "TutorialImage", "hud", Corner(0.5, 0.5, 0, -150, 520, 292), "#161b22e8",
            layout.value("tutorial", true));
    h.Label("ui_tutorialTitle", "TutorialTitle", "ui_tutorial", Corner(0.5, 1, 0, -12, 480, 44),
            "HOW TO PLAY", 30, "MiddleCenter", gold);
    h.Label("ui_tutorialText", "TutorialText", "ui_tutorial", Fill(24, 70, 24, 60), keys, 19, "UpperCenter",
            "#e6e9ee");
    h.Button("btnToturail", "ui_tutorial", Corner(0.5, 0, 0, 14, 160, 46), "GOT IT", green, 20);

    // ---- panels over the play ------------------------------------------------------------------
    // Big map: the map camera draws into its viewport on the screen (kMapView), framed by these
    // strips. The main panel stays up under it, so the viewport keeps below the panel's top rows
    // (on every screen shape from 4:3 to 16:9) and the top strip covers those rows.
    h.Node("ui_bigMap", "BigMap", "hud", Fill(), false);
    // (the strips reach a hair into the viewport, so no pixel row shows between them and the map)
    const double e = 0.004, mx0 = kMapView[0] + e, my0 = kMapView[1] + e, mx1 = kMapView[0] + kMapView[2] - e,
                 my1 = kMapView[1] + kMapView[3] - e;
    h.Panel("ui_bigMapTop", "BigMapTop", "ui_bigMap", Span(0, my1, 1, 1), "#0b0d10");
    h.Panel("ui_bigMapBottom", "BigMapBottom", "ui_bigMap", Span(0, 0, 1, my0), "#0b0d10");
    h.Panel("ui_bigMapLeft", "BigMapLeft", "ui_bigMap", Span(0, my0, mx0, my1), "#0b0d10");
    h.Panel("ui_bigMapRight", "BigMapRight", "ui_bigMap", Span(mx1, my0, 1, my1), "#0b0d10");
    h.Label("ui_bigMapTitle", "BigMapTitle", "ui_bigMapTop", Corner(0.5, 0, 0, 8, 400, 50), "CITY MAP", 30,
            "MiddleCenter", gold);
    // The map camera's size is negative (the big map's convention), so a step toward zero zooms in.
    h.Button("btnMapZoomIn", "ui_bigMapBottom", Corner(0.5, 0.5, -150, 0, 120, 44), "ZOOM +", blue, 18,
             json::array({h.Call("MapSize", "50")}));
    h.Button("btnMapZoomOut", "ui_bigMapBottom", Corner(0.5, 0.5, 0, 0, 120, 44), "ZOOM -", blue, 18,
             json::array({h.Call("MapSize", "-50")}));
    h.Button("btnCloseMap", "ui_bigMapBottom", Corner(0.5, 0.5, 150, 0, 120, 44), "CLOSE", red, 18,
             json::array({h.Call("ShowBigMap", "false")}));

    // Help.
    std::string card = h.Modal("ui_help", "HelpPanel", "HELP", "#ffffff", 520, 380,
                               keys +
                                   "\nII  pause      R  unstick      H  robot: car and back\nF3  debug "
                                   "overlay      F11  full screen");
    h.Button("btnGotIt", card, Corner(0.5, 0, 0, 20, 180, 50), "GOT IT", green, 22);
    // An interstitial placement, served when its panel opens.
    auto adPlacement = [&h](const std::string& id, const std::string& parent, const char* where) {
        h.Node(id, "AdPlacement", parent, Fill())["components"].push_back(
            json{{"type", "Adscaller_KTN"}, {"adLocation", where}});
    };
    // Pause.
    card = h.Modal("ui_pause", "PausePanel", "PAUSED", "#ffffff", 420, 372);
    adPlacement("ui_pauseAds", card, "Pause");
    h.Button("btnResume", card, Corner(0.5, 1, 0, -90, 260, 54), "RESUME", green, 24);
    h.Button("btnRestart", card, Corner(0.5, 1, 0, -156, 260, 54), "RESTART", blue, 24);
    h.Button("btnMainMenu", card, Corner(0.5, 1, 0, -222, 260, 54), "MAIN MENU", grey, 24);
    h.Button("btnQuit", card, Corner(0.5, 1, 0, -288, 260, 54), "QUIT", red,
             24);  // desktops only (the HUD hides it on phones)
    // The gun shop's menu and the gameplay store come with the stores (Stores.cpp).
    BuildAchievements(h, w, gold, red);
    h.Node("ui_shopModel", "ShopModel", "hud", Fill(), false);
    // Out of ammunition, out of kicks.
    card = h.Modal("ui_ammoOut", "AmmoOutPanel", "OUT OF AMMO", "#ff8a80", 520, 300,
                   "Watch a video for 30 rounds?");
    h.Button("btnWatchVideo", card, Corner(0.5, 0, -100, 20, 180, 50), "WATCH", green, 22);
    h.Button("btnCancel", card, Corner(0.5, 0, 100, 20, 180, 50), "NO THANKS", grey, 20);
    card = h.Modal("ui_lowKicks", "LowKicksPanel", "NO KICKS LEFT", "#ff8a80", 520, 260,
                   "Kicks come back with a video.");
    h.Button("btnCloseKicks", card, Corner(0.5, 0, 0, 20, 180, 50), "OK", grey, 22,
             json::array({h.Call("HideKicksPanel")}));
    // End of the run.
    card = h.Modal("ui_gameOver", "GameOverPanel", "GAME OVER", "#ff5a4e", 460, 300, "You were killed.");
    adPlacement("ui_gameOverAds", card, "GameEnd");
    h.Button("btnRestart", card, Corner(0.5, 0, 0, 86, 260, 54), "RESTART", blue, 24);
    h.Button("btnMainMenu", card, Corner(0.5, 0, 0, 20, 260, 54), "MAIN MENU", grey, 24);
    card = h.Modal("ui_success", "GameSuccessPanel", "MISSION COMPLETE", "#7be08f", 520, 380);
    adPlacement("ui_successAds", card, "GameEnd");
    h.Label("ui_playerPosition", "PlayerPositionText", card, Corner(0.5, 1, 0, -74, 300, 44), "", 36,
            "MiddleCenter", gold);
    BuildRewardCounter(h, w, card, gold);
    // The panel's buttons come when the reward is counted and banked (the counter shows them).
    h.Button("btnNext", card, Corner(0.5, 0, 0, 86, 260, 54), "NEXT", green, 24)["active"] = false;
    const std::string next = "ui_btnNext";
    h.Button("btnMainMenu", card, Corner(0.5, 0, 0, 20, 260, 54), "MAIN MENU", grey, 24)["active"] = false;
    const std::string menu = "ui_btnMainMenu_3";  // the pause and game-over panels have theirs first
    for (json& c : w.Last("ui_successCounter")["components"])
        if (c["type"] == "MoneyCounterAdd") c["button"] = json::array({Ref(next), Ref(menu)});
    // A car at the end of a stunt track, before the success panel.
    h.Label("ui_stuntEnd", "StuntEndPanel", "hud", Corner(0.5, 0.5, 0, 120, 600, 80), "STUNT COMPLETE!", 54,
            "MiddleCenter", gold)["active"] = false;
    // While a scene loads.
    h.Panel("ui_loading", "LoadingBar", "hud", Fill(), "#07090cf0", false);
    h.Label("ui_loadingText", "LoadingText", "ui_loading", Corner(0.5, 0.5, 0, 0, 400, 60), "LOADING...", 36,
            "MiddleCenter");
    // Not used by the HUD, kept as its record lists them.
    h.Node("ui_wrongWay", "WrongWayPanel", "hud", Fill(), false);
    h.Node("ui_loadingPanel", "LoadingPanel", "hud", Fill(), false);

    // The minimap package draws the top-down map into the minimap frame; the big map has its own
    // camera with a negative size (drawn turned half round, so it faces north-up at yaw 180).
    const auto& map = layout.value("map", json::object());
    json& mini = w.Add("miniMapCamera", "MiniMapCamera");
    mini["layer"] = 20;
    mini["transform"] = {{"position", Vec(0, 100, 0)}, {"rotation", Vec(90, 0, 0)}};
    mini["components"] = json::array({json{{"type", "Camera"},
                                           {"orthographic", true},
                                           {"orthographicSize", 60},
                                           {"depth", -10},
                                           {"clearFlags", "SolidColor"},
                                           {"backgroundColor", "#20262c"}}});
    json& mm = w.Add("miniMapController", "MiniMapController");
    mm["components"] = json::array({json{{"type", "MiniMap"},
                                         {"mapCamera", RefComponent("miniMapCamera", "Camera")},
                                         {"miniMapFrame", RefComponent("ui_miniMap", "RectTransform")},
                                         {"height", 100},
                                         {"zoom", map.value("zoom", 70.0)},
                                         {"textureSize", 512}}});
    json& big = w.Add("bigMapCamera", "BigMapCamera");
    big["active"] = false;
    big["layer"] = 20;
    big["transform"] = {{"position", Vec(0, 300, 0)}, {"rotation", Vec(90, 180, 0)}};
    big["components"] = json::array({json{{"type", "Camera"},
                                          {"orthographic", true},
                                          {"orthographicSize", map.value("bigMapSize", -260.0)},
                                          {"depth", 5},
                                          {"farClipPlane", 1000.0},
                                          {"rect", {kMapView[0], kMapView[1], kMapView[2], kMapView[3]}},
                                          {"clearFlags", "SolidColor"},
                                          {"backgroundColor", "#20262c"}}});

    w.Last("hud")["components"].push_back(json{
        {"type", "GameUI"},
        {"panels",
         {{"tachometer", Ref("ui_tachometer")},
          {"miniMap", Ref("ui_miniMap")},
          {"bigMap", Ref("ui_bigMap")},
          {"vehicleControl", Ref("ui_vehicleControl")},
          {"playerControl", Ref("ui_playerControl")},
          {"touchControlsRoot", Ref("ui_touchControls")},
          {"gameOver", Ref("ui_gameOver")},
          {"gameSuccess", Ref("ui_success")},
          {"pausePannel", Ref("ui_pause")},
          {"loadingPannel", Ref("ui_loadingPanel")},
          {"GunShopPannel", Ref("ui_gunShop")},
          {"ShopButton", Ref("ui_btnGunShop")},
          {"AmmoOutPannel", Ref("ui_ammoOut")},
          {"AmmoText", RefComponent("ui_ammo", "Text")},
          {"money", RefComponent("ui_money", "Text")},
          {"Staminapannel", Ref("ui_staminaPanel")},
          {"mainPannel", Ref("ui_main")},
          {"helpPannel", Ref("ui_help")},
          {"gameplayStore", Ref("ui_store")},
          {"shopModelOn", Ref("ui_shopModel")},
          {"mainCamera", Ref("mainCamera")},
          {"AchivementPannel", Ref("ui_achievements")},
          {"wrongWayPannel", Ref("ui_wrongWay")},
          {"playerPosition", RefComponent("ui_playerPosition", "Text")},
          {"LoadingBar", Ref("ui_loading")},
          {"LowKicksPanel", Ref("ui_lowKicks")},
          {"stuntEnd", Ref("ui_stuntEnd")}}},
        {"mapUI",
         {{"miniMapView", RefComponent("miniMapCamera", "Camera")},
          {"bigMapView", RefComponent("bigMapCamera", "Camera")},
          {"mapPlane", RefComponent("ground", "Transform")},
          {"bigMapViewCamera", Ref("bigMapCamera")}}},
        {"vehicleUI",
         {{"tachometerNeedle", RefComponent("ui_needle", "Image")},
          {"barShiftGUI", RefComponent("ui_shiftBar", "Image")},
          {"speedText", RefComponent("ui_speed", "Text")},
          {"gearText", RefComponent("ui_gear", "Text")},
          {"musicOffbtn", Ref("ui_musicOff")},
          {"musicOnbtn", Ref("ui_musicOn")},
          {"musicPannel", Ref("ui_musicPanel")}}},
        {"toturailImg", Ref("ui_tutorial")},
        {"keyHints", Ref("ui_keyHints")},
        {"padHints", Ref("ui_padHints")},
        {"quitButton", Ref("ui_btnQuit")},
        {"pointCanvas", Ref("ui_pointCanvas")},
        {"kicksCount", RefComponent("ui_kicks", "Text")},
        {"touchControl", RefComponent("ui_touchControls", "TouchController")},
        {"staminaBar", RefComponent("ui_staminaBar", "Slider")},
        {"healthBar", RefComponent("ui_healthBar", "Slider")},
        {"RankText", RefComponent("ui_rank", "Text")},
        {"Objectivetext", RefComponent("ui_objective", "Text")},
        {"totalKill", RefComponent("ui_kills", "Text")},
        {"targetKill", RefComponent("ui_targetKill", "Text")},
        {"moneyCounter", RefComponent("ui_successCounter", "MoneyCounterAdd")},
    });
    w.Last("hud")["components"].push_back(json{{"type", "PauseKey"}});
    w.Last("hud")["components"].push_back(json{{"type", "VehicleInputManager"},
                                               {"controlMode", layout.value("controlMode", 1)},
                                               {"getInButton", Ref("ui_btnGetIn")}});
}

}  // namespace citygen
