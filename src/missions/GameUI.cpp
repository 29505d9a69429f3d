#include "missions/GameUI.h"

#include "audio/SoundManger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/input/TouchController.h"
#include "platform/packages/TrafficDriver.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

GP_REGISTER(GameUI)

void Panels::VisitFields(FieldVisitor& f) {
    f("tachometer", tachometer);
    f("miniMap", miniMap);
    f("bigMap", bigMap);
    f("vehicleControl", vehicleControl);
    f("playerControl", playerControl);
    f("touchControlsRoot", touchControlsRoot);
    f("gameOver", gameOver);
    f("gameSuccess", gameSuccess);
    f("pausePannel", pausePannel);
    f("loadingPannel", loadingPannel);
    f("GunShopPannel", GunShopPannel);
    f("ShopButton", ShopButton);
    f("AmmoOutPannel", AmmoOutPannel);
    f("AmmoText", AmmoText);
    f("money", money);
    f("Staminapannel", Staminapannel);
    f("mainPannel", mainPannel);
    f("helpPannel", helpPannel);
    f("gameplayStore", gameplayStore);
    f("shopModelOn", shopModelOn);
    f("mainCamera", mainCamera);
    f("AchivementPannel", AchivementPannel);
    f("wrongWayPannel", wrongWayPannel);
    f("playerPosition", playerPosition);
    f("LoadingBar", LoadingBar);
    f("LowKicksPanel", LowKicksPanel);
}

void MapUI::VisitFields(FieldVisitor& f) {
    f("playerIcon", playerIcon);
    f("miniMapView", miniMapView);
    f("bigMapView", bigMapView);
    f("mapPlane", mapPlane);
    f("bigMapViewCamera", bigMapViewCamera);
}

void VehicleUI::VisitFields(FieldVisitor& f) {
    f("tachometerNeedle", tachometerNeedle);
    f("barShiftGUI", barShiftGUI);
    f("speedText", speedText);
    f("gearText", gearText);
    f("musicOffbtn", musicOffbtn);
    f("musicOnbtn", musicOnbtn);
    f("musicPannel", musicPannel);
}

void GameUI::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("panels", panels);
    f("mapUI", mapUI);
    f("vehicleUI", vehicleUI);
    f("player", player);
    f("camera", camera);
    f("gearst", gearst);
    f("thisAngle", thisAngle);
    f("driver", driver);
    f("curPosBigMap", curPosBigMap);
    f("soundManager", soundManager);
    f("store", store);
    f("toturailImg", toturailImg);
    f("pointCanvas", pointCanvas);
    f("kicksCount", kicksCount);
    f("touchControl", touchControl);
    f("staminaBar", staminaBar);
    f("healthBar", healthBar);
    f("raceTrackColliderColliders", raceTrackColliderColliders);
    f("RankText", RankText);
    f("RaceEndParticle", RaceEndParticle);
    f("Objectivetext", Objectivetext);
    f("totalKill", totalKill);
    f("targetKill", targetKill);
    f("missionSuccesParticle", missionSuccesParticle);
    f("moneyCounter", moneyCounter);
    f("tempAmmo", tempAmmo);
    f("tempKill", tempKill);
    f("updateCharacter", updateCharacter);
    f("temp", temp);
    f("isRun", isRun);
    f("isRecover", isRecover);
    f("getCurretLevelUnlock1", getCurretLevelUnlock1);
    f("getCurretLevelUnlock2", getCurretLevelUnlock2);
    f("getCurretLevelUnlock3", getCurretLevelUnlock3);
    f("getCurretLevelUnlock4", getCurretLevelUnlock4);
    f("getCurretLevelUnlock5", getCurretLevelUnlock5);
    f("getCurretLevelUnlock7", getCurretLevelUnlock7);
    f("tempRank", tempRank);
}

void GameUI::VisitMethods(MethodTable<GameUI>& m) {
    m("ShowKicksPanel", &GameUI::ShowKicksPanel);
    m("HideKicksPanel", &GameUI::HideKicksPanel);
    m("ShowVehicleUI", &GameUI::ShowVehicleUI);
    m("ShowMiniMapUI", &GameUI::ShowMiniMapUI);
    m("ShowBigMap", &GameUI::ShowBigMap);
    m("MapSize", &GameUI::MapSize);
    m("StaminaRecover", &GameUI::StaminaRecover);
    m("btnClick", &GameUI::btnClick);
    m("LoadMainmenu", &GameUI::LoadMainmenu);
    m("GameOverFunction", &GameUI::GameOverFunction);
    m("GameSuccessFunction", &GameUI::GameSuccessFunction);
    m("GameEndStuntMode", &GameUI::GameEndStuntMode);
}

void GameUI::Awake() { Instance = this; }
void GameUI::Start() {}
void GameUI::Update() {}
void GameUI::ShowKicksPanel() {}
void GameUI::HideKicksPanel() {}
void GameUI::ShowVehicleUI() {}
void GameUI::ShowMiniMapUI() {}
void GameUI::ShowBigMap(bool) {}
void GameUI::MapSize(float) {}
void GameUI::StaminaRecover() {}
void GameUI::btnClick(std::string) {}
void GameUI::LoadMainmenu() {}
void GameUI::GameOverFunction() {}
void GameUI::GameSuccessFunction() {}
void GameUI::GameEndStuntMode() {}
void GameUI::ShowRewardedAd() {}
void GameUI::HandleShowResult(ShowResult) {}
