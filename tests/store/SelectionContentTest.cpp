// The garage as shipped: one entry per item in every array of a page, and as many items as the
// city has heroes, the hero has guns and the city has start vehicles, so item i is the same thing
// on the screen and in play.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "store/ObjectSelection.h"
#include "support/CityScene.h"
#include "support/GameTest.h"

namespace {

nlohmann::json Read(const std::string& relative) {
    std::ifstream in(std::string(GP_SOURCE_DIR) + "/" + relative);
    return nlohmann::json::parse(in);
}

// The hero prefab's guns, in the order CurrrentGun indexes them.
size_t HeroGuns() {
    const nlohmann::json hero = Read("content/prefabs/hero.json");
    for (const auto& o : hero.at("objects"))
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "ThirdPersonUserControl") return c.at("GunsObjects").size();
    return 0;
}

using SelectionContentTest = GameTest;

TEST_F(SelectionContentTest, EveryPageHasAnItemPerHeroGunAndStartVehicleOfThePlay) {
    UseGameContent();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    ObjectSelection* screen = nullptr;
    detail::ForEachGameObject(true, [&](GameObject& go) {
        screen = go.GetComponent<ObjectSelection>();
        return screen == nullptr;
    });
    ASSERT_NE(screen, nullptr);
    const nlohmann::json layout = Read("tools/city/layout.json");
    struct Row {
        const char* page;
        size_t models, prices, glows, targets, play;
    } rows[] = {
        {"characters", screen->charaters.charater_Mesh.size(), screen->charaters.charater_Price.size(),
         screen->charaters.Glow.size(), screen->charaters.targetWatch.size(), layout.at("heroes").size()},
        {"vehicles", screen->vehicle.vehicleMesh.size(), screen->vehicle.vehicl_Price.size(),
         screen->vehicle.Glow.size(), screen->vehicle.targetWatch.size(),
         layout.at("startVehicles").at("prefabs").size()},
        {"guns", screen->guns.gunsMesh.size(), screen->guns.gun_Price.size(), screen->guns.Glow.size(),
         screen->guns.targetWatch.size(), HeroGuns()},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.models, r.play) << r.page;
        EXPECT_EQ(r.prices, r.play) << r.page;
        EXPECT_EQ(r.glows, r.play) << r.page;
        EXPECT_EQ(r.targets, r.play) << r.page;
    }
    // Item 0 of each page is owned from the start: it costs nothing.
    EXPECT_EQ(screen->charaters.charater_Price.at(0), 0);
    EXPECT_EQ(screen->vehicle.vehicl_Price.at(0), 0);
    EXPECT_EQ(screen->guns.gun_Price.at(0), 0);
}

}  // namespace
