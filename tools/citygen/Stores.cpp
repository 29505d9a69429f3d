// The stores of the city: the gun shop's counter with its showcase camera and menu, the shop panel
// (packs and health), the video store (coins for videos, kicks for a video) and the showroom's buy
// points. Layout (all optional but "gunShop.at"):
//   "stores": { "gunShop": { "at": [x, z], "yaw": deg, "names": [8], "prices": [8] },
//               "packs": [[price, bullets], ...],
//               "videoOffers": [[videos, coins], x4],
//               "carPrices": [price per showroom car] }
// Runs after the HUD and the showroom: it fills the HUD's store panels and arms the showroom's buy
// markers.
#include <stdexcept>
#include <utility>

#include "City.h"

namespace citygen {

namespace {

// These colours are shared by the gun shop, the shop panel, the video store and the car buy
// points, so a change to one shows in each panel that uses it.
constexpr const char* kGold = "#ffd24a";
constexpr const char* kGreen = "#2e9e4f";
constexpr const char* kRed = "#c23b2e";
constexpr const char* kGrey = "#4a525c";
constexpr const char* kBlue = "#2d6cdf";
// The last two of the eight digits are the opacity, so the card is nearly solid over its dimmed
// screen.
constexpr const char* kCard = "#161b22f0";

// The five guns of the hero's hand, in gun-index order (the launchers under his right hand).
constexpr const char* kHeroGuns[] = {"pistol", "rifle", "shotgun", "smg", "minigun"};

// One entry of a button's onClick list. Component type, method and argument are plain strings that
// nothing here checks, so renaming a method in a behaviour means changing its string here too. An
// empty argument leaves the key out altogether instead of writing an empty one.
json Binding(const std::string& id, const std::string& type, const std::string& method,
             const std::string& argument = "") {
    json b = {{"target", RefComponent(id, type)}, {"method", method}};
    if (!argument.empty()) b["argument"] = argument;
    return b;
}

// UI objects on the HUD canvas (layer 5), as Hud.cpp makes them.
class StoreUi {
public:
    explicit StoreUi(SceneWriter& w) : w_(w) {}

    // The rect goes in as component 0 and callers append after it, so a label's Text and a panel's
    // Image are both component 1. Code further down reaches for components[1] by number and relies
    // on that order. The "active" key is written only for objects that start switched off.
    json& Node(const std::string& id, const std::string& name, const std::string& parent, json rect,
               bool active = true) {
        json& o = w_.Add(id, name, parent);
        o["layer"] = 5;
        if (!active) o["active"] = false;
        o["components"] = json::array({std::move(rect)});
        return o;
    }
    // The Image pushed here is what Button names as its targetGraphic, so a button has to start as
    // a panel.
    void Panel(const std::string& id, const std::string& name, const std::string& parent, json rect,
               const std::string& color, bool active = true) {
        Node(id, name, parent, std::move(rect), active)["components"].push_back(
            json{{"type", "Image"}, {"color", color}});
    }
    // The text takes no raycasts, so a caption lying over a button does not swallow the press
    // meant for it. A label has no active flag of its own and is hidden through its parent.
    void Label(const std::string& id, const std::string& name, const std::string& parent, json rect,
               const std::string& text, int size, const std::string& align = "MiddleCenter",
               const std::string& color = "#ffffff") {
        Node(id, name, parent, std::move(rect))["components"].push_back(json{{"type", "Text"},
                                                                             {"text", text},
                                                                             {"fontSize", size},
                                                                             {"alignment", align},
                                                                             {"color", color},
                                                                             {"raycastTarget", false}});
    }
    // Builds a panel, makes it clickable and lays a caption over it as a child named id +
    // "_label". The list holds exactly one binding, so a press calls one method.
    void Button(const std::string& id, const std::string& name, const std::string& parent, json rect,
                const std::string& caption, const std::string& color, int size, json binding,
                bool active = true) {
        Panel(id, name, parent, std::move(rect), color, active);
        // The object is looked up again by id because Panel returns nothing; this happens before
        // Label adds the child.
        w_.Last(id)["components"].push_back(json{{"type", "Button"},
                                                 {"targetGraphic", RefComponent(id, "Image")},
                                                 {"onClick", json::array({std::move(binding)})}});
        Label(id + "_label", name + "Label", id, Fill(6, 2, 6, 2), caption, size);
    }
    // A dimmed full screen with a centred card; returns the card's id.
    std::string Modal(const std::string& id, const std::string& name, const std::string& parent,
                      const std::string& title, const std::string& titleColor, double wd, double ht) {
        // The dimmer starts inactive and everything else hangs under it, so switching this one
        // object shows or hides the whole modal. From "ui_store" come the ids "ui_store",
        // "ui_store_card" and "ui_store_title".
        Panel(id, name, parent, Fill(), "#000000a0", false);
        const std::string card = id + "_card";
        Panel(card, name + "Card", id, Corner(0.5, 0.5, 0, 0, wd, ht), kCard);
        Label(id + "_title", name + "Title", card, Corner(0.5, 1, 0, -14, wd - 40, 52), title, 36,
              "MiddleCenter", titleColor);
        // Content belongs on the card; placed on the dimmer instead, it would be laid out against
        // the full screen.
        return card;
    }
    // A small notice over a panel: a message and one button.
    void Notice(const std::string& id, const std::string& name, const std::string& parent,
                const std::string& title, const std::string& text, const std::string& caption, json binding) {
        // A notice is itself a modal, so it dims the panel below it and starts hidden. It also
        // sits inside that panel, so closing the panel takes the notice off the screen with it.
        const std::string card = Modal(id, name, parent, title, "#ff8a80", 460, 240);
        // The insets clear the title and the button: the title ends 14 + 52 = 66 below the top,
        // within 80, and the button ends 18 + 50 = 68 above the bottom, within 70. That leaves 90
        // of the card's 240 for the message.
        Label(id + "_text", name + "Text", card, Fill(24, 80, 24, 70), text, 20, "MiddleCenter", "#d8dde3");
        Button(id + "_ok", name + "Button", card, Corner(0.5, 0, 0, 18, 180, 50), caption, kGrey, 20,
               std::move(binding));
    }

private:
    // Borrowed, not owned: the writer must outlive this object.
    SceneWriter& w_;
};

// A transform with a position and a turn about the vertical axis, without a scale. It is for scene
// objects; the HUD's rects come from Corner and Fill.
json Rect3(double x, double y, double z, double yaw = 0) {
    return {{"position", Vec(x, y, z)}, {"rotation", Vec(0, yaw, 0)}};
}

// The gun shop: a counter on the pavement with the five guns and three packs on stands, a volume in
// front of it (the hero standing there gets the HUD's shop button), the showcase camera and the
// menu the HUD's shop button opens (its GunShopPannel).
void BuildGunShop(SceneWriter& w, StoreUi& ui, const json& shop, const std::string& contentDir,
                  const std::string& hero) {
    // The position is the one required setting: at() throws when the key or a coordinate is
    // missing, while yaw falls back to 0.
    const json& at = shop.at("at");
    const double x = at.at(0).get<double>(), z = at.at(1).get<double>(), yaw = shop.value("yaw", 0.0);
    // Entries 0 to 4 are the guns in the order of kHeroGuns and 5 to 7 are the packs. The same
    // index picks the name, the price, the item and its rest place, so a reordering must be made
    // in all of them.
    const json names = shop.value("names", json::array({"PISTOL", "RIFLE", "SHOTGUN", "SMG", "MINI GUN",
                                                        "100 ROUNDS", "500 ROUNDS", "1000 ROUNDS"}));
    const json prices = shop.value("prices", json::array({0, 600, 900, 1200, 2500, 150, 600, 1000}));
    // Checked before any shop object is added. The loop below indexes names with [], which does
    // not check bounds on a const array, so a short list has to be stopped here.
    if (names.size() != 8 || prices.size() != 8)
        throw std::runtime_error("stores.gunShop: names and prices need 8 entries (5 guns, 3 packs)");

    // The shop, in its own frame: the counter along x at the back (+z), the camera at the front.
    json& root = w.Add("gunStore", "GunStore", "city");
    // Everything below is a child of this root and uses the shop's own coordinates, so the
    // layout's position and yaw move and turn the shop as one piece.
    root["transform"] = Rect3(x, 0, z, yaw);
    // On the minimap, so the player finds it.
    root["components"] = json::array({json{{"type", "MapIcon"}, {"color", "#e0523a"}, {"size", 16}}});
    // The counter's top is at height 1.0 and it runs from z 0.5 to 1.3, where the front face of
    // the back wall begins (1.35 less half of 0.1).
    StaticBox(w, "gunStore_counter", "Counter", "gunStore", 0, 0.5, 0.9, 5.6, 1.0, 0.8, 0, "#5b3a24");
    StaticBox(w, "gunStore_back", "BackWall", "gunStore", 0, 1.6, 1.35, 6.0, 3.2, 0.1, 0, "#2b2f36");
    json& awning = w.Add("gunStore_awning", "Awning", "gunStore");
    awning["transform"] = {{"position", Vec(0, 3.1, 0.6)}, {"scale", Vec(6.0, 0.12, 1.6)}};
    awning["components"] = json::array({Renderer("Cube", "#b8892a")});
    json& sign = w.Add("gunStore_sign", "Sign", "gunStore");
    sign["transform"] = {{"position", Vec(0, 2.6, 1.28)}, {"scale", Vec(2.4, 0.5, 0.04)}};
    sign["components"] = json::array({Renderer("Cube", kGold)});

    // Read once before the loop, as the five guns take their parts from the same prefab.
    const json heroPrefab = ReadJson(contentDir + "/prefabs/hero.json");
    json items = json::array(), rests = json::array();
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        // Eight places 0.7 apart, centred on the shop: item 0 is at -2.45 and item 7 at 2.45. With
        // stands 0.5 across, the row ends at 2.7, just inside the counter's half width of 2.8.
        const double ix = -2.45 + 0.7 * i;
        // The stand and the rest place on it.
        json& stand = w.Add("gunStore_stand" + n, "Stand" + n, "gunStore");
        // A cylinder is two units tall before scaling, as with the court's cans, so 0.12 makes it
        // 0.24 high. It spans 0.94 to 1.18, with its foot sunk slightly into the counter.
        stand["transform"] = {{"position", Vec(ix, 1.06, 0.9)}, {"scale", Vec(0.5, 0.12, 0.5)}};
        stand["components"] = json::array({Renderer("Cylinder", "#9aa3ad")});
        json& rest = w.Add("gunStore_rest" + n, "Rest" + n, "gunStore");
        // The same pose as the item's own start below. Change both together, or an item would
        // start somewhere other than the rest place handed to the store.
        rest["transform"] = Rect3(ix, 1.3, 0.9, 90);
        rests.push_back(RefComponent("gunStore_rest" + n, "Transform"));

        // The item is an empty holder; the visible model or crate hangs under it. Moving the
        // holder therefore moves the whole article, and the store needs only this one reference.
        json& item = w.Add("gunStore_item" + n, names[i].get<std::string>(), "gunStore");
        item["transform"] = Rect3(ix, 1.3, 0.9, 90);
        items.push_back(Ref("gunStore_item" + n));
        if (i < 5) {
            // The gun's model as the hero holds it, bigger, lying level.
            const std::string gun = kHeroGuns[i];
            json& model = w.Add("gunStore_model" + n, "Model", "gunStore_item" + n);
            model["transform"] = {{"rotation", Vec(0, 0, 0)}, {"scale", Vec(1.6, 1.6, 1.6)}};
            // Only objects directly under the gun that have a MeshRenderer are taken, and of their
            // components only that renderer. Colliders and behaviours of the hero's gun stay out
            // of the display copy, and parts nested deeper are not picked up.
            for (const auto& o : heroPrefab.at("objects")) {
                if (o.value("parent", "") != gun || !o.contains("components")) continue;
                bool mesh = false;
                for (const auto& c : o["components"]) mesh |= c.value("type", "") == "MeshRenderer";
                if (!mesh) continue;
                // The new id is the prefab's id with "gunStore_" in front, so it stays unique as
                // long as ids are unique within the hero prefab.
                json& part = w.Add("gunStore_" + o["id"].get<std::string>(), o.value("name", "Part"),
                                   "gunStore_model" + n);
                // The part keeps its place relative to the gun, so the pieces fit together as they
                // do in the hand. The gun's own transform is not copied; the model object's
                // rotation and scale stand in for it.
                part["transform"] = o.value("transform", json::object());
                part["components"] = json::array();
                for (const auto& c : o["components"])
                    if (c.value("type", "") == "MeshRenderer") part["components"].push_back(c);
            }
        } else {
            // An ammunition crate, bigger for the bigger pack.
            const double s = 0.18 + 0.07 * (i - 5);
            // For packs 5, 6 and 7 the size s is 0.18, 0.25 and 0.32, and the crate is 1.6 times
            // as wide as it is high.
            json& crate = w.Add("gunStore_crate" + n, "Crate", "gunStore_item" + n);
            crate["transform"] = {{"scale", Vec(s * 1.6, s, s)}};
            crate["components"] = json::array({Renderer("Cube", "#4f6b3a")});
            // The band is slightly wider and deeper than the crate (1.62 against 1.6, 1.02 against
            // 1), so its faces stand proud instead of flickering in the same plane.
            json& band = w.Add("gunStore_band" + n, "Band", "gunStore_item" + n);
            band["transform"] = {{"position", Vec(0, 0, 0)}, {"scale", Vec(s * 1.62, s * 0.25, s * 1.02)}};
            band["components"] = json::array({Renderer("Cube", kGold)});
        }
    }
    json& target = w.Add("gunStore_target", "ShowPlace", "gunStore");
    // This point is 1.25 in front of the camera, which stands at height 1.62 and looks 8 degrees
    // down. Its line of sight has dropped about 0.18 by then, to 1.44, so something at 1.42
    // appears near the middle of the view.
    target["transform"] = Rect3(0, 1.42, -1.05);

    // The volume in front of the counter.
    json& point = w.Add("gunStore_point", "GunShopingPoint", "gunStore");
    point["tag"] = "GunShopingPoint";
    point["layer"] = 2;  // Ignore Raycast: shots and the aiming ray pass through the volume
    // The box below is centred here and reaches from z -2.6 to 0.2, stopping 0.3 short of the
    // counter. It is as wide as the counter and rises from the ground to height 2.
    point["transform"] = Rect3(0, 1, -1.2);
    point["components"] =
        json::array({json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(5.6, 2, 2.8)}}});

    json& cam = w.Add("gunStore_camera", "WeaponCamera", "gunStore");
    // Off at the start, because it has its own AudioListener and a scene should have only one
    // active at a time.
    cam["active"] = false;
    cam["transform"] = {{"position", Vec(0, 1.62, -2.3)}, {"rotation", Vec(8, 0, 0)}};
    cam["components"] = json::array({json{{"type", "Camera"},
                                          {"fieldOfView", 50},
                                          {"nearClipPlane", 0.05},
                                          {"farClipPlane", 300.0},
                                          {"depth", 1},
                                          // the hero (layer 10) stands where the camera looks from
                                          {"cullingMask", kStreetView & ~(1 << 10)}},
                                     json{{"type", "AudioListener"}}});

    // The menu over the showcase: no dimming, the item stays in view.
    ui.Node("ui_gunShop", "GunShopPanel", "hud", Fill(), false);
    ui.Label("ui_gunShopTitle", "GunShopTitle", "ui_gunShop", Corner(0.5, 1, 0, -14, 500, 56), "GUN SHOP", 40,
             "MiddleCenter", kGold);
    // Two rows of 34 fit in the height of 84, one starting 6 from the top and the other 42. The
    // zeros are placeholders; the store component gets references to both number texts.
    ui.Panel("ui_gunShopWallet", "Wallet", "ui_gunShop", Corner(0, 1, 16, -16, 250, 84), "#0b0d10c0");
    ui.Label("ui_gunShopCoinsCaption", "CoinsCaption", "ui_gunShopWallet", Corner(0, 1, 14, -6, 100, 34),
             "COINS", 18, "MiddleLeft", kGold);
    ui.Label("ui_gunShopCoins", "TotalCoins", "ui_gunShopWallet", Corner(1, 1, -14, -6, 130, 34), "0", 24,
             "MiddleRight");
    ui.Label("ui_gunShopAmmoCaption", "AmmoCaption", "ui_gunShopWallet", Corner(0, 1, 14, -42, 100, 34),
             "AMMO", 18, "MiddleLeft", "#aab4bf");
    ui.Label("ui_gunShopAmmo", "Ammo", "ui_gunShopWallet", Corner(1, 1, -14, -42, 130, 34), "0", 24,
             "MiddleRight");
    // The Store component named here is attached only at the end of this function. That works
    // because a binding holds an id and a type name, not a pointer, but both strings must match
    // what is attached there.
    ui.Button("ui_gunShopClose", "btnCloseGunShop", "ui_gunShop", Corner(1, 1, -16, -16, 170, 56), "CLOSE",
              kRed, 22, Binding("ui_gunShop", "Store", "Close"));
    ui.Button("ui_gunShopVideo", "btnGunShopVideo", "ui_gunShop", Corner(1, 1, -16, -84, 170, 56),
              "FREE COINS", kBlue, 20, Binding("ui_gunShop", "Store", "WatchVideo"));

    ui.Panel("ui_gunShopBar", "ItemBar", "ui_gunShop", Corner(0.5, 0, 0, 16, 760, 150), "#0b0d10c8");
    ui.Label("ui_gunShopName", "ItemName", "ui_gunShopBar", Corner(0.5, 1, 0, -8, 460, 48), "", 32,
             "MiddleCenter", kGold);
    ui.Button("ui_gunShopPrev", "btnPreviousGun", "ui_gunShopBar", Corner(0, 0.5, 16, 0, 96, 96), "<", kGrey,
              44, Binding("ui_gunShop", "Store", "PreviousButton"));
    ui.Button("ui_gunShopNext", "btnNextGun", "ui_gunShopBar", Corner(1, 0.5, -16, 0, 96, 96), ">", kGrey, 44,
              Binding("ui_gunShop", "Store", "nextButton"));
    // The price and the buy button share the lower part of the bar: the price covers -220 to -10
    // from the centre and the button 20 to 210. Both stay clear of the arrows, which take 16 + 96
    // = 112 at each end.
    ui.Panel("ui_gunShopPrice", "PricePanel", "ui_gunShopBar", Corner(0.5, 0, -115, 16, 210, 60), "#222a33");
    ui.Label("ui_gunShopPriceCaption", "PriceCaption", "ui_gunShopPrice", Corner(0, 0.5, 10, 0, 80, 50),
             "PRICE", 16, "MiddleLeft", "#aab4bf");
    ui.Label("ui_gunShopPriceText", "PriceText", "ui_gunShopPrice", Corner(1, 0.5, -10, 0, 110, 50), "", 26,
             "MiddleRight", kGold);
    ui.Button("ui_gunShopBuy", "btnBuyGun", "ui_gunShopBar", Corner(0.5, 0, 115, 16, 190, 60), "BUY", kGreen,
              26, Binding("ui_gunShop", "Store", "Buy"));
    ui.Notice("ui_gunShopError", "GunShopError", "ui_gunShop", "NOT ENOUGH COINS",
              "Collect coins in the city, or watch videos for free coins.", "OK",
              Binding("ui_gunShop", "Store", "CancelBtn"));

    // Items, ItemName, price and ItemsPos are parallel lists of eight. The keys are the
    // behaviour's own field names, so their spelling has to stay as it is, odd or not.
    json store = {{"type", "Store"},
                  {"Items", items},
                  {"ItemName", names},
                  {"price", prices},
                  {"ItemsPos", rests},
                  {"errorPannel", Ref("ui_gunShopError")},
                  {"buyButton", Ref("ui_gunShopBuy")},
                  {"pricePannel", Ref("ui_gunShopPrice")},
                  {"totalCoins", RefComponent("ui_gunShopCoins", "Text")},
                  {"priceText", RefComponent("ui_gunShopPriceText", "Text")},
                  {"item_name", RefComponent("ui_gunShopName", "Text")},
                  {"ammo", RefComponent("ui_gunShopAmmo", "Text")},
                  {"targetPos", RefComponent("gunStore_target", "Transform")},
                  {"MainCamera", Ref("mainCamera")},
                  {"weaponCamera", Ref("gunStore_camera")},
                  {"weaponMenu", Ref("ui_gunShop")},
                  {"MainControl", Ref("ui_main")},
                  {"touchControl", RefComponent("ui_touchControls", "TouchController")},
                  {"WatchVideoPannel", Ref("ui_videoStore")},
                  {"gunStor", Ref("ui_gunShop")}};
    // With no human hero the field is left out, so that no reference is made to an object with an
    // empty id.
    if (!hero.empty()) store["weaponController"] = RefComponent(hero, "WeaponController");
    // On the menu, so the showcase turns and glides only while it is open.
    w.Last("ui_gunShop")["components"].push_back(store);
}

// The shop panel the HUD's STORE button opens: three packs, three health refills, the way to the
// video store, and its three notices.
void BuildShopPanel(SceneWriter& w, StoreUi& ui, const json& packs) {
    // The panel has three fixed tiles, so any other number of packs is refused before anything is
    // built. An entry that lacks its price or bullets throws later, when the loop reads it.
    if (packs.size() != 3) throw std::runtime_error("stores.packs: needs 3 [price, bullets] entries");
    const std::string card = ui.Modal("ui_store", "GameplayStore", "hud", "STORE", kGold, 860, 540);
    // Binds to the GamePlayStore component, which is pushed onto "ui_store" at the end of this
    // function.
    auto call = [](const std::string& method, const std::string& arg = "") {
        return Binding("ui_store", "GamePlayStore", method, arg);
    };
    ui.Label("ui_storeMoneyCaption", "MoneyCaption", card, Corner(0, 1, 30, -70, 90, 30), "COINS", 18,
             "MiddleLeft", kGold);
    ui.Label("ui_storeMoney", "MoneyText", card, Corner(0, 1, 120, -70, 140, 30), "0", 22, "MiddleLeft");
    ui.Label("ui_storeAmmoCaption", "AmmoCaption", card, Corner(1, 1, -170, -70, 90, 30), "AMMO", 18,
             "MiddleLeft", "#aab4bf");
    ui.Label("ui_storeAmmo", "AmmoText", card, Corner(1, 1, -30, -70, 140, 30), "0", 22, "MiddleRight");

    json prices = json::array(), bullets = json::array(), priceTexts = json::array(),
         bulletTexts = json::array();
    // Both rows use this tile. Price and title are separate labels with ids made from the tile's
    // id, so the loops can refer to them or overwrite them afterwards.
    auto tile = [&](const std::string& id, const std::string& button, double x, double y,
                    const std::string& title, const std::string& color, json binding) {
        ui.Panel(id, "Tile", card, Corner(0.5, 1, x, y, 250, 150), "#222a33");
        ui.Label(id + "_title", "TileTitle", id, Corner(0.5, 1, 0, -6, 230, 34), title, 22, "MiddleCenter",
                 color);
        ui.Label(id + "_price", "TilePrice", id, Corner(0.5, 1, 0, -42, 230, 30), "", 20, "MiddleCenter",
                 kGold);
        ui.Button(id + "_buy", button, id, Corner(0.5, 0, 0, 10, 150, 46), "BUY", kGreen, 20,
                  std::move(binding));
    };
    ui.Label("ui_storeAmmoRow", "AmmoRow", card, Corner(0.5, 1, 0, -104, 800, 26), "AMMUNITION", 18,
             "MiddleCenter", "#aab4bf");
    // Tiles 250 wide are centred at -270, 0 and 270, which leaves gaps of 20. The argument is the
    // pack's index, matching its position in the four lists filled below.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "ui_storePack" + std::to_string(i);
        tile(id, "btnBuyPack" + std::to_string(i), -270 + 270 * i, -132, "", "#ffffff",
             call("itemBtnClick", std::to_string(i)));
        prices.push_back(packs[i].at(0));
        bullets.push_back(packs[i].at(1));
        // A pack's title and price are left blank in the scene; the component receives these text
        // references next to the numbers themselves.
        priceTexts.push_back(RefComponent(id + "_price", "Text"));
        bulletTexts.push_back(RefComponent(id + "_title", "Text"));
    }
    ui.Label("ui_storeHealthRow", "HealthRow", card, Corner(0.5, 1, 0, -290, 800, 26), "HEALTH", 18,
             "MiddleCenter", "#ff9a90");
    // Each row holds the argument sent on a press, the tile's title and its price text. The
    // argument "Quater" is a key passed to HealthitemBtnClick, so its spelling must not be changed
    // on this side alone. The price goes into the scene only as label text: neither the binding
    // nor the component's lists carry it.
    const char* refills[][3] = {
        {"Quater", "QUARTER HEALTH", "500"}, {"Half", "HALF HEALTH", "900"}, {"Full", "FULL HEALTH", "1500"}};
    // These tiles run from 318 to 468 below the card's top. The bottom buttons begin at 540 - 68 =
    // 472, so there is no room to spare for a taller row.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "ui_storeHealth" + std::to_string(i);
        tile(id, std::string("btnBuy") + refills[i][0], -270 + 270 * i, -318, refills[i][1], "#ff9a90",
             call("HealthitemBtnClick", refills[i][0]));
        // Component 1 is the Text, since Node puts the rect first.
        w.Last(id + "_price")["components"][1]["text"] = refills[i][2];
    }
    // This targets the "videoStore" object, which BuildVideoStore adds after this panel; the
    // reference is by id, so it can be written first.
    ui.Button("ui_storeVideo", "btnStoreVideo", card, Corner(0, 0, 30, 18, 200, 50), "FREE COINS", kBlue, 20,
              Binding("videoStore", "WatchVideoStore", "BtnClick", "BtnWatchVideoPannel"));
    ui.Button("btnCloseStore", "btnCloseStore", card, Corner(1, 0, -30, 18, 180, 50), "CLOSE", kRed, 22,
              Binding("hud", "GameUI", "btnClick", "btnCloseStore"));
    ui.Notice("ui_storeNotEnough", "NotEnoughMoney", "ui_store", "NOT ENOUGH COINS",
              "Collect coins in the city, or watch videos for free coins.", "NOT NOW",
              call("BtnClick", "btnNotNow"));
    ui.Notice("ui_storeHealthNotice", "HealthNotice", "ui_store", "HEALTH IS FINE",
              "Your health is already at or above this refill.", "OK", call("BtnClick", "btnOk"));
    ui.Notice("ui_storeBought", "PurchaseMessage", "ui_store", "PURCHASED", "Enjoy it.", "CONTINUE",
              call("BtnClick", "btnContinue"));
    // Modal notices get a warning red for their title; this one brings good news, so its Text,
    // component 1, is recoloured green.
    w.Last("ui_storeBought_title")["components"][1]["color"] = "#7be08f";
    // The four lists are parallel, one entry per ammunition pack. Health tiles are not in them and
    // reach the component only through their buttons.
    w.Last("ui_store")["components"].push_back(json{{"type", "GamePlayStore"},
                                                    {"priceItem", prices},
                                                    {"itemStrength", bullets},
                                                    {"priceText", priceTexts},
                                                    {"strenthTextList", bulletTexts},
                                                    {"notEnoghMoneyPannel", Ref("ui_storeNotEnough")},
                                                    {"gameplayStore", Ref("ui_store")},
                                                    {"mainPannel", Ref("ui_main")},
                                                    {"playerHeatlhNofiy", Ref("ui_storeHealthNotice")},
                                                    {"purchaseMsg", Ref("ui_storeBought")},
                                                    {"ammoText", RefComponent("ui_storeAmmo", "Text")},
                                                    {"moneyText", RefComponent("ui_storeMoney", "Text")}});
}

// The video store: four offers and its no-network notice. Its behaviour sits on an object that is
// always on, so a finished video always finds it.
void BuildVideoStore(SceneWriter& w, StoreUi& ui, const json& offers) {
    // Four tiles and four button arguments are built below, so the number of offers is fixed.
    if (offers.size() != 4) throw std::runtime_error("stores.videoOffers: needs 4 [videos, coins] entries");
    const std::string card = ui.Modal("ui_videoStore", "VideoStore", "hud", "FREE COINS", kGold, 860, 420);
    auto call = [](const std::string& arg) {
        return Binding("videoStore", "WatchVideoStore", "BtnClick", arg);
    };
    ui.Label("ui_videoStoreMoneyCaption", "MoneyCaption", card, Corner(0, 1, 30, -70, 90, 30), "COINS", 18,
             "MiddleLeft", kGold);
    ui.Label("ui_videoStoreMoney", "MoneyText", card, Corner(0, 1, 120, -70, 140, 30), "0", 22, "MiddleLeft");
    json videos = json::array(), rewards = json::array(), counts = json::array(), targets = json::array(),
         rewardTexts = json::array();
    // Tiles are centred at -306, -102, 102 and 306. At 190 wide they leave gaps of 14 and take 802
    // of the card's 860.
    for (int i = 0; i < 4; ++i) {
        const std::string id = "ui_videoOffer" + std::to_string(i);
        ui.Panel(id, "Offer", card, Corner(0.5, 1, -306 + 204 * i, -112, 190, 210), "#222a33");
        ui.Label(id + "_reward", "Reward", id, Corner(0.5, 1, 0, -8, 170, 44), "", 32, "MiddleCenter", kGold);
        ui.Label(id + "_caption", "VideosCaption", id, Corner(0.5, 1, 0, -56, 170, 24), "VIDEOS WATCHED", 14,
                 "MiddleCenter", "#aab4bf");
        // Count, slash and target are three labels, so the count can change without rewriting the
        // rest. The count is right-aligned and the target left-aligned, which keeps both close to
        // the slash whatever their number of digits.
        ui.Label(id + "_count", "Count", id, Corner(0.5, 1, -45, -82, 60, 36), "0", 26, "MiddleRight");
        ui.Label(id + "_slash", "Slash", id, Corner(0.5, 1, 0, -82, 20, 36), "/", 26, "MiddleCenter",
                 "#aab4bf");
        ui.Label(id + "_target", "Target", id, Corner(0.5, 1, 45, -82, 60, 36), "", 26, "MiddleLeft");
        // Ids and list positions count from 0, but the button's name and argument count from 1:
        // the tile with i = 0 sends "watc1".
        ui.Button(id + "_watch", "btnWatchOffer" + std::to_string(i + 1), id, Corner(0.5, 0, 0, 12, 150, 50),
                  "WATCH", kGreen, 20, call("watc" + std::to_string(i + 1)));
        // An offer is [videos, coins], so element 0 goes to the needed number of videos and
        // element 1 to the reward.
        videos.push_back(offers[i].at(0));
        rewards.push_back(offers[i].at(1));
        counts.push_back(RefComponent(id + "_count", "Text"));
        targets.push_back(RefComponent(id + "_target", "Text"));
        rewardTexts.push_back(RefComponent(id + "_reward", "Text"));
    }
    ui.Button("ui_videoStoreCancel", "btnCancelVideo", card, Corner(0.5, 0, 0, 18, 180, 50), "BACK", kRed, 22,
              call("btnCancel"));
    ui.Notice("ui_videoStoreError", "NoNetwork", "ui_videoStore", "NO CONNECTION",
              "Videos need an internet connection.", "OK", call("btnErrorOk"));

    // It hangs under "hud" and not under the modal, which starts inactive. The shop panel, this
    // panel and the no-kicks panel all bind to this id.
    json& keeper = w.Add("videoStore", "VideoStoreOffers", "hud");
    keeper["components"] = json::array({json{{"type", "WatchVideoStore"},
                                             {"numberOfvideo", videos},
                                             {"reward", rewards},
                                             {"watchvideoCount", counts},
                                             {"TotalWatchVideoText", targets},
                                             {"rewardText", rewardTexts},
                                             {"money", RefComponent("ui_videoStoreMoney", "Text")},
                                             {"videoStore", Ref("ui_videoStore")},
                                             {"gameplaystore", Ref("ui_store")},
                                             {"mainPannel", Ref("ui_main")},
                                             {"erroPanel", Ref("ui_videoStoreError")},
                                             {"gunStore", Ref("ui_gunShop")}}});
    // Kicks for a video, on the no-kicks panel beside its OK (which moves aside for it).
    json& ok = w.Last("ui_btnCloseKicks")["components"][0];
    // Component 0 is the OK button's rect. Moving it to 100 makes room for the new button at -100,
    // so the two stand evenly about the card's middle. The HUD must already have built this panel.
    ok["anchoredPosition"] = {100, 20};
    ui.Button("ui_lowKicksVideo", "btnKicksVideo", "ui_lowKicks_card", Corner(0.5, 0, -100, 20, 180, 50),
              "WATCH VIDEO", kGreen, 18, Binding("videoStore", "WatchVideoStore", "ShowRewardedAdKick"));
}

// The showroom's buy markers become buy points: a volume round the car, and the price with a buy
// button on the HUD while the hero stands in it.
void BuildCarBuyPoints(SceneWriter& w, StoreUi& ui, const json& prices, int cars) {
    // The index ties everything together: car k has marker "showroomBuy" + k and handle "showroom"
    // + k + "_handle", both made earlier by BuildShowroom. Changing that naming there breaks the
    // lookups here.
    for (int k = 0; k < cars; ++k) {
        const std::string n = std::to_string(k);
        // Cars past the end of the price list cost 1000 times their place in the row. With prices
        // [500] and three cars, the prices are 500, 2000 and 3000.
        const int price = k < static_cast<int>(prices.size()) ? prices[k].get<int>() : 1000 * (k + 1);
        const std::string marker = "showroomBuy" + n, id = "ui_carBuy" + n;
        // The price panel sits just above the buy button, which ends at 170 + 58 = 228 while the
        // panel starts at 236. They are siblings, not parent and child, so each has to be switched
        // on and off by itself.
        ui.Panel(id + "_price", "CarPricePanel" + n, "ui_main", Corner(0.5, 0, 0, 236, 300, 50), "#0b0d10c8",
                 false);
        ui.Label(id + "_priceCaption", "CarPriceCaption", id + "_price", Corner(0, 0.5, 14, 0, 150, 44),
                 "OWN THIS CAR", 18, "MiddleLeft", "#aab4bf");
        ui.Label(id + "_priceText", "CarPrice", id + "_price", Corner(1, 0.5, -14, 0, 120, 44), "", 26,
                 "MiddleRight", kGold);
        ui.Button(id, "btnBuyCar" + n, "ui_main", Corner(0.5, 0, 0, 170, 220, 58), "BUY CAR", kGreen, 24,
                  Binding(marker, "CarStoreManager", "Buy"), false);
        // Fetched only after the HUD objects are added, so no reference to the marker is held
        // while the scene grows.
        json& m = w.Last(marker);
        m["layer"] = 2;  // the buy volume is out of the shots' way
        // The box is one unit wider than the ring on each side (5.2 by 7.2 around 3.2 by 5.2), so
        // the hero is inside it before touching the car. It sits on the marker, which has the
        // car's yaw, and so turns with the car.
        m["components"].push_back(json{{"type", "BoxCollider"},
                                       {"isTrigger", true},
                                       {"center", Vec(0, 1, 0)},
                                       {"size", Vec(5.2, 2, 7.2)}});
        // The handle belongs to the car while this component sits on the marker, so the two are
        // joined by reference. carNum counts from 0 in the order of the layout's cars.
        m["components"].push_back(json{{"type", "CarStoreManager"},
                                       {"btnBuy", Ref(id)},
                                       {"pricePanel", Ref(id + "_price")},
                                       {"priceText", RefComponent(id + "_priceText", "Text")},
                                       {"triggerHandler", Ref("showroom" + n + "_handle")},
                                       {"standHardle", Ref(marker + "_ring")},
                                       {"price", price},
                                       {"carNum", k},
                                       {"gameUI", RefComponent("hud", "GameUI")}});
    }
}

}  // namespace

// Returns without touching the scene when the layout has no stores. Otherwise the hud, "ui_main"
// and the no-kicks panel must exist already, because the builders hang objects under them or edit
// them.
void BuildStores(SceneWriter& w, const json& layout, const std::string& contentDir, const Heroes& heroes) {
    if (!layout.contains("stores")) return;
    const json& stores = layout["stores"];
    StoreUi ui(w);
    if (stores.contains("gunShop")) BuildGunShop(w, ui, stores["gunShop"], contentDir, heroes.human);
    // These defaults offer the same rounds at the same prices as packs 5 to 7 of the gun shop's
    // defaults, but they are separate settings: a layout that changes one must change the other to
    // keep them equal.
    BuildShopPanel(w, ui,
                   stores.value("packs", json::array({json::array({150, 100}), json::array({600, 500}),
                                                      json::array({1000, 1000})})));
    BuildVideoStore(w, ui,
                    stores.value("videoOffers", json::array({json::array({1, 100}), json::array({2, 250}),
                                                             json::array({3, 400}), json::array({5, 800})})));
    // Counts the same array BuildShowroom walks, so each index below has its marker. Without a
    // showroom the count is 0 and no buy points are made.
    const int showroomCars = layout.contains("showroom")
                                 ? static_cast<int>(layout["showroom"].value("cars", json::array()).size())
                                 : 0;
    BuildCarBuyPoints(w, ui, stores.value("carPrices", json::array()), showroomCars);
    // The HUD's shop button opens this gun store.
    for (auto& c : w.Last("hud")["components"])
        if (c.value("type", "") == "GameUI") c["store"] = RefComponent("ui_gunShop", "Store");
}

}  // namespace citygen
