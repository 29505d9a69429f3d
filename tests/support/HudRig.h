/*
 * Builds a canvas that carries a VehicleInputManager and a GameUI, then fills the GameUI's
 * references with newly created child objects. Child makes a named object under a parent, Label
 * and Bar use it to add a text or a slider, and MakeHud connects the results to the GameUI. The
 * returned pointers lead to the canvas and its two components; the widgets are reached through the
 * GameUI. Panels that serve as parents must be assigned before the widgets placed under them.
 */
#pragma once
// The HUD rig: the HUD's canvas with every widget the HUD reads (panels, labels, bars, map cameras,
// dashboard, hints), named and switched on or off as the city scene lays them out. Start runs in the
// first frame after it is made.
#include <string>

#include "missions/GameUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/VehicleInputManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace rigs {

// The object is parented and switched before it is returned, so a component the caller adds to an
// inactive child joins an object that is already off.
inline GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform());
    go->SetActive(active);
    return go;
}
inline Text* Label(GameObject* parent, const std::string& name) {
    return Child(parent, name)->AddComponent<Text>();
}
// A 0..100 bar.
inline Slider* Bar(GameObject* parent, const std::string& name, float value) {
    auto* s = Child(parent, name)->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 100;
    s->value = value;
    return s;
}

// Plain pointers to the canvas and the two components on it; they do not keep those objects alive.
struct Hud {
    GameObject* canvas = nullptr;
    GameUI* ui = nullptr;
    VehicleInputManager* inputs = nullptr;
};

inline Hud MakeHud() {
    Hud h;
    GameObject* canvas = h.canvas = GameObject::Create("Canvas");
    h.inputs = canvas->AddComponent<VehicleInputManager>();
    GameUI* ui = h.ui = canvas->AddComponent<GameUI>();
    // A reference, so the assignments below land in the GameUI itself and not in a copy.
    Panels& p = ui->panels;
    // The flags describe a hero on foot in normal play: player controls and mini map on;
    // tachometer, vehicle controls, big map, shop and end panels off.
    p.tachometer = Child(canvas, "Tachometer", false);
    p.miniMap = Child(canvas, "MiniMap");
    p.bigMap = Child(canvas, "BigMap", false);
    p.vehicleControl = Child(canvas, "VehicleControl", false);
    p.playerControl = Child(canvas, "PlayerControl");
    p.touchControlsRoot = Child(canvas, "TouchControls");
    p.gameOver = Child(canvas, "GameOver", false);
    p.gameSuccess = Child(canvas, "GameSuccess", false);
    p.stuntEnd = Child(canvas, "StuntEnd", false);
    p.pausePannel = Child(canvas, "Pause", false);
    p.GunShopPannel = Child(canvas, "GunShop", false);
    p.ShopButton = Child(canvas, "ShopButton", false);
    p.AmmoOutPannel = Child(canvas, "AmmoOut", false);
    p.AmmoText = Label(canvas, "AmmoText");
    p.money = Label(canvas, "Money");
    p.Staminapannel = Child(canvas, "StaminaFrame");
    p.mainPannel = Child(canvas, "Main");
    p.helpPannel = Child(canvas, "Help", false);
    p.gameplayStore = Child(canvas, "Store", false);
    p.shopModelOn = Child(canvas, "ShopModel", false);
    p.mainCamera = Child(canvas, "MainCamera");
    p.AchivementPannel = Child(canvas, "Achievements", false);
    p.playerPosition = Label(canvas, "PlayerPosition");
    p.LoadingBar = Child(canvas, "Loading", false);
    p.LowKicksPanel = Child(canvas, "LowKicks", false);
    // Kept in a local because the HUD needs both the object and the camera on it, and the camera
    // is also given a position.
    GameObject* bigMapCam = Child(canvas, "BigMapCamera", false);
    ui->mapUI.bigMapViewCamera = bigMapCam;
    ui->mapUI.bigMapView = bigMapCam->AddComponent<Camera>();
    ui->mapUI.bigMapView->orthographic = true;
    ui->mapUI.bigMapView->orthographicSize = -500;
    bigMapCam->transform().SetPosition({10, 300, 20});
    ui->mapUI.miniMapView = Child(canvas, "MiniMapCamera")->AddComponent<Camera>();
    ui->mapUI.mapPlane = &Child(canvas, "MapPlane")->transform();
    ui->vehicleUI.musicPannel = Child(canvas, "Music", false);
    ui->vehicleUI.gearText = Label(canvas, "Gear");
    ui->vehicleUI.speedText = Label(canvas, "Speed");
    ui->vehicleUI.tachometerNeedle = Child(canvas, "Needle")->AddComponent<Image>();
    ui->vehicleUI.barShiftGUI = Child(canvas, "Shift")->AddComponent<Image>();
    ui->toturailImg = Child(canvas, "Tutorial");
    ui->pointCanvas = Child(canvas, "Crosshair");
    ui->kicksCount = Label(canvas, "Kicks");
    // Both bars start at 100, the top of the range Bar sets, so stamina and health are full.
    ui->staminaBar = Bar(canvas, "Stamina", 100);
    ui->healthBar = Bar(canvas, "Health", 100);
    ui->raceTrackColliderColliders = Child(canvas, "RaceColliders");
    ui->RankText = Label(canvas, "Rank");
    ui->RaceEndParticle = Child(canvas, "Fireworks", false);
    ui->Objectivetext = Label(canvas, "Objective");
    ui->totalKill = Label(canvas, "Kills");
    // The hints hang under the main panel, which must therefore be assigned by now. Keyboard hints
    // start on and pad hints off.
    ui->keyHints = Child(p.mainPannel.get(), "KeyHints");
    ui->padHints = Child(p.mainPannel.get(), "PadHints", false);
    // The button's own flag is on while its parent, the pause panel, starts off.
    ui->quitButton = Child(p.pausePannel.get(), "Quit");
    return h;
}

}  // namespace rigs
