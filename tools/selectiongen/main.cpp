// Writes the selection screen (the garage) into the main menu: the block of objects at the end of
// <content>/scenes/menu.json that starts with the object "selection_panel", replaced whole; the
// rest of the file is left as it is, byte for byte.
//
// The block is the screen's canvas (tabs, one scrolling list per page, the price area with buy,
// video and equip buttons, the balance and its free-coins button, the error panel, back and play)
// and its showroom: a camera of its own far from the street, a turntable, and one model per item
// copied from the game's prefabs (only their visible parts), so a hero, car or gun looks here as
// it does in the city.
//
// Gun prices are the gun shop's ("stores" of tools/city/layout.json). Item order is the progress
// store's: characters as the city's heroes (tools/city/layout.json
// "heroes"), guns as the hero's GunsObjects, vehicles as the "startVehicles" of the city layout.
//
//   selectiongen <content dir>        (run by hand after a build: the robot's prefab is generated)
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../common/WriteIfChanged.h"

// Ordered, so each object reads id, name, parent, ... as the rest of the menu does.
using json = nlohmann::ordered_json;

namespace {

constexpr int kUiLayer = 5;
constexpr int kShowroomLayer = 21;  // seen by the showroom camera only
const char* kPanel = "#11151bdd";
const char* kItem = "#232a33";
const char* kGold = "#d9a520";
const char* kGreen = "#2f9e55";
const char* kBlue = "#2d6cdf";
const char* kGrey = "#4a525c";

struct Item {
    std::string label;
    int price;
    int videos;  // 0: coins only
    std::string prefab;
    std::string root;  // object of the prefab to copy ("" the prefab's root)
    double scale;
    double y;  // lift above the turntable
    double pitch = 0;
};

struct Page {
    std::string key;             // "Character", "Vehicle", "Gun"
    std::string tab;             // the tab's label
    std::string tabButton;       // BtnClick name
    std::string select;          // ObjectSelection method a list entry calls
    std::string record;          // ObjectSelection field
    std::string models, prices;  // the record's array names
    std::vector<Item> items;
};

std::vector<Page> Pages() {
    return {
        {"Character",
         "HEROES",
         "btnCharacter",
         "CharaterSelectBtn",
         "charaters",
         "charater_Mesh",
         "charater_Price",
         {{"HERO", 0, 0, "prefabs/hero.json", "", 1.0, 0.05},
          {"ROBOT", 3000, 3, "prefabs/robot_hero.json", "", 1.0, 0.05}}},
        {"Vehicle",
         "VEHICLES",
         "btnCar",
         "VehicleSelectBtn",
         "vehicle",
         "vehicleMesh",
         "vehicl_Price",
         {{"SEDAN", 0, 0, "prefabs/traffic_car.json", "", 0.62, 0.12},
          {"TAXI", 1500, 2, "prefabs/taxi.json", "", 0.62, 0.12},
          {"VAN", 2500, 3, "prefabs/van.json", "", 0.55, 0.12},
          {"BIKE", 1000, 2, "prefabs/bike.json", "", 0.85, 0.15}}},
        {"Gun",
         "GUNS",
         "btnGuns",
         "GunSelectBtn",
         "guns",
         "gunsMesh",
         "gun_Price",
         {{"PISTOL", 0, 0, "prefabs/hero.json", "pistol", 5.0, 1.0},
          {"RIFLE", 600, 2, "prefabs/hero.json", "rifle", 3.6, 1.0},
          {"SHOTGUN", 900, 2, "prefabs/hero.json", "shotgun", 3.6, 1.0},
          {"SMG", 1200, 3, "prefabs/hero.json", "smg", 4.4, 1.0},
          {"MINIGUN", 2500, 0, "prefabs/hero.json", "minigun", 3.0, 1.0}}},
    };
}

json Ref(const std::string& id) { return {{"ref", id}}; }
json Ref(const std::string& id, const std::string& component) {
    return {{"ref", id}, {"component", component}};
}

json Rect(json anchorMin, json anchorMax, json pivot, json position, json size) {
    return {{"type", "RectTransform"}, {"anchorMin", anchorMin},       {"anchorMax", anchorMax},
            {"pivot", pivot},          {"anchoredPosition", position}, {"sizeDelta", size}};
}
json Fill() { return Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}); }
json Image(const std::string& color, bool raycast = true) {
    json i = {{"type", "Image"}, {"color", color}};
    if (!raycast) i["raycastTarget"] = false;
    return i;
}
json Label(const std::string& text, int size, const std::string& align = "MiddleCenter",
           const std::string& color = "#ffffff") {
    return {{"type", "Text"}, {"text", text}, {"fontSize", size}, {"alignment", align}, {"color", color}};
}
json Call(const std::string& target, const std::string& component, const std::string& method,
          const std::string& argument = "") {
    json c = {{"target", Ref(target, component)}, {"method", method}};
    if (!argument.empty()) c["argument"] = argument;
    return c;
}
json Select(const std::string& method, const std::string& argument = "") {
    return Call("selection_panel", "ObjectSelection", method, argument);
}

class Block {
public:
    json& Add(const std::string& id, const std::string& name, const std::string& parent, json components,
              int layer = kUiLayer) {
        json o = {{"id", id}, {"name", name}};
        if (!parent.empty()) o["parent"] = parent;
        o["layer"] = layer;
        if (!components.empty()) o["components"] = std::move(components);
        objects_.push_back(std::move(o));
        return objects_.back();
    }
    // A button with a label; `calls` are its click bindings.
    json& Button(const std::string& id, const std::string& parent, json rect, const std::string& color,
                 const std::string& text, int size, json calls) {
        Add(id, id, parent,
            json::array({rect,
                         Image(color),
                         {{"type", "Button"}, {"targetGraphic", Ref(id, "Image")}, {"onClick", calls}}}));
        const size_t at = objects_.size() - 1;
        Add(id + "_label", id + "Label", id,
            json::array({Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-12, -4}), Label(text, size)}));
        return objects_[at];
    }
    std::vector<json>& objects() { return objects_; }

private:
    std::vector<json> objects_;
};

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return json::parse(in);
}

// The visible parts of a prefab under `rootId`: objects that are active (or the root), with their
// transforms and mesh renderers only, without the driver, muzzle flashes and anything that shows only
// in play (inactive parts such as a burnt shell or the guns in the hero's hands).
void CopyModel(Block& block, const json& prefab, const std::string& rootId, const std::string& prefix,
               const std::string& parent, const Item& item, bool active) {
    const json& objects = prefab.at("objects");
    std::map<std::string, const json*> byId;
    std::map<std::string, std::vector<std::string>> children;
    for (const json& o : objects) {
        byId[o.at("id")] = &o;
        if (o.contains("parent")) children[o["parent"]].push_back(o["id"]);
    }
    const std::string root = rootId.empty() ? objects.at(0).at("id").get<std::string>() : rootId;
    if (!byId.count(root)) throw std::runtime_error("no object '" + root + "' in a prefab");
    const auto skipped = [&](const json& o) {
        const std::string id = o.at("id"), name = o.value("name", "");
        return id.rfind("driver", 0) == 0 || name.find("Flash") != std::string::npos ||
               name.find("Muzzle") != std::string::npos;
    };
    // Whether the object or something under it draws.
    std::function<bool(const std::string&)> draws = [&](const std::string& id) {
        const json& o = *byId[id];
        if (skipped(o) || (id != root && !o.value("active", true))) return false;
        for (const json& c : o.value("components", json::array()))
            if (c.value("type", "") == "MeshRenderer") return true;
        for (const std::string& child : children[id])
            if (draws(child)) return true;
        return false;
    };
    std::function<void(const std::string&, const std::string&)> copy = [&](const std::string& id,
                                                                           const std::string& to) {
        if (!draws(id)) return;
        const json& o = *byId[id];
        json components = json::array();
        for (const json& c : o.value("components", json::array()))
            if (c.value("type", "") == "MeshRenderer") components.push_back(c);
        json& out = block.Add(prefix + id, o.value("name", id), to, components, kShowroomLayer);
        if (id == root) {
            out["transform"] = {{"position", {0, item.y, 0}},
                                {"rotation", {item.pitch, 0, 0}},
                                {"scale", {item.scale, item.scale, item.scale}}};
            if (!active) out["active"] = false;
        } else if (o.contains("transform")) {
            out["transform"] = o["transform"];
        }
        for (const std::string& child : children[id]) copy(child, prefix + id);
    };
    copy(root, parent);
}

std::string BuildBlock(const std::string& contentDir) {
    Block b;
    const std::vector<Page> pages = Pages();
    json screen = {{"type", "ObjectSelection"},
                   {"spriteChanger", {{"highlitedBgBtn", json::array()}}},
                   {"errorPannel", Ref("sel_error")},
                   {"soundManager", Ref("soundManager", "SoundManger")},
                   {"g_priceText", Ref("sel_priceText", "Text")},
                   {"pricePannel", Ref("sel_price")},
                   {"buyPannel", Ref("sel_buy")},
                   {"equippedButton", Ref("sel_equip")},
                   {"moneyText", Ref("sel_money", "Text")}};
    json& root = b.Add(
        "selection_panel", "SelectionPanel", "",
        json::array(
            {{{"type", "Canvas"},
              {"referenceResolution", {1280, 720}},
              {"matchWidthOrHeight", 0.5},
              {"sortingOrder", 10}},
             Fill(),
             {{"type", "UINavigation"},
              {"firstSelected", Ref("sel_play", "Button")},
              {"cancelButtons", json::array({Ref("sel_errorOk", "Button"), Ref("sel_back", "Button")})}}}));
    root["active"] = false;

    // The garage's ad placement: served each time the garage opens (its object is enabled with it).
    b.Add("sel_adPlacement", "SelectionAdPlacement", "selection_panel",
          json::array({{{"type", "Adscaller_KTN"}, {"adLocation", "Selection"}}}));

    // The showroom, far down the road where the menu's camera does not reach.
    b.Add("sel_showroom", "Showroom", "selection_panel", json::array(),
          kShowroomLayer)["transform"] = {{"position", {0, 0, 600}}};
    b.Add("sel_camera", "ShowroomCamera", "sel_showroom",
          json::array({{{"type", "Camera"},
                        {"fieldOfView", 40},
                        {"nearClipPlane", 0.1},
                        {"farClipPlane", 60},
                        {"depth", 5},
                        {"clearFlags", "SolidColor"},
                        {"backgroundColor", "#1b2029"},
                        {"cullingMask", 1 << kShowroomLayer}}}),
          kShowroomLayer)["transform"] = {{"position", {-1.2, 1.0, -6.2}}, {"rotation", {7, 0, 0}}};
    b.Add("sel_lamp", "ShowroomLamp", "sel_showroom",
          json::array({{{"type", "Light"},
                        {"lightType", "Point"},
                        {"color", "#ffe6c0"},
                        {"intensity", 1.4},
                        {"range", 14}}}),
          kShowroomLayer)["transform"] = {{"position", {1.8, 3.2, -2.6}}};
    b.Add("sel_floor", "ShowroomFloor", "sel_showroom",
          json::array({{{"type", "MeshRenderer"}, {"mesh", "Cylinder"}, {"color", "#2c333d"}}}),
          kShowroomLayer)["transform"] = {{"position", {0, -0.02, 0}}, {"scale", {2.8, 0.02, 2.8}}};
    b.Add("sel_turntable", "Turntable", "sel_showroom",
          json::array({{{"type", "RotateObject"}, {"speed", 25}}}),
          kShowroomLayer)["transform"] = {{"rotation", {0, 210, 0}}};

    // The title, the tabs and the balance along the top.
    b.Add("sel_top", "TopBar", "selection_panel",
          json::array({Rect({0, 1}, {1, 1}, {0.5, 1}, {0, 0}, {0, 88}), Image(kPanel)}));
    b.Add("sel_title", "Title", "sel_top",
          json::array({Rect({0, 0.5}, {0, 0.5}, {0, 0.5}, {28, 0}, {220, 60}),
                       Label("GARAGE", 36, "MiddleLeft", kGold)}));
    json highlights = json::array();
    const std::map<std::string, int> tabSlot = {{"Character", 0}, {"Vehicle", 1}, {"Gun", 2}};
    for (const Page& p : pages) {
        const std::string tab = "sel_tab" + p.key;
        const double x = 250 + 180 * tabSlot.at(p.key);
        b.Button(tab, "sel_top", Rect({0, 0.5}, {0, 0.5}, {0, 0.5}, {x, 0}, {170, 58}), kItem, p.tab, 22,
                 json::array({Select("BtnClick", p.tabButton)}));
        b.Add(tab + "_lit", p.tab + "Lit", tab,
              json::array({Rect({0, 0}, {1, 0}, {0.5, 0}, {0, 0}, {0, 6}), Image(kGold, false)}));
    }
    // The highlights in the order the screen switches them: 0 vehicles, 1 guns, 2 characters.
    for (const char* key : {"Vehicle", "Gun", "Character"})
        highlights.push_back(Ref(std::string("sel_tab") + key + "_lit", "Image"));
    screen["spriteChanger"]["highlitedBgBtn"] = highlights;
    b.Add("sel_balance", "Balance", "sel_top",
          json::array({Rect({1, 0.5}, {1, 0.5}, {1, 0.5}, {-24, 0}, {220, 52}), Image("#0b0e12cc")}));
    b.Add("sel_coin", "CoinIcon", "sel_balance",
          json::array({Rect({0, 0.5}, {0, 0.5}, {0, 0.5}, {12, 0}, {28, 28}), Image("#f2b824", false)}));
    b.Add("sel_money", "Money", "sel_balance",
          json::array(
              {Rect({0, 0}, {1, 1}, {0.5, 0.5}, {-14, 0}, {-40, 0}), Label("0", 28, "MiddleRight", kGold)}));

    // One list per page down the left, and the models on the turntable.
    for (const Page& p : pages) {
        const std::string list = "sel_list" + p.key, content = list + "_content";
        const int n = static_cast<int>(p.items.size());
        const double entry = 96, viewHeight = 432, contentHeight = 8 + entry * n;
        json snaps = json::array({0});
        for (double s = entry; s < contentHeight - viewHeight; s += entry) snaps.push_back(s);
        if (contentHeight > viewHeight && snaps.back().get<double>() < contentHeight - viewHeight)
            snaps.push_back(contentHeight - viewHeight);
        json& l = b.Add(
            list, p.key + "List", "selection_panel",
            json::array(
                {Rect({0, 1}, {0, 1}, {0, 1}, {24, -108}, {352, viewHeight}),
                 Image(kPanel),
                 {{"type", "RectMask2D"}},
                 {{"type", "ScrollRect"}, {"content", Ref(content, "RectTransform")}, {"horizontal", false}},
                 {{"type", "ScrollController"},
                  {"scrollContant", Ref(content, "RectTransform")},
                  {"itemScroll_Posy", snaps}}}));
        l["active"] = false;
        b.Add(content, p.key + "Content", list,
              json::array({Rect({0, 1}, {1, 1}, {0.5, 1}, {0, 0}, {0, contentHeight})}));
        json models = json::array(), prices = json::array(), glows = json::array(), targets = json::array();
        for (int i = 0; i < n; ++i) {
            const Item& item = p.items[i];
            const std::string entryId = "sel_" + p.key + std::to_string(i);
            b.Add(entryId, "btn" + p.key + std::to_string(i), content,
                  json::array({Rect({0, 1}, {1, 1}, {0.5, 1}, {0, -8 - entry * i}, {-16, entry - 8}),
                               Image(kItem),
                               {{"type", "Button"},
                                {"targetGraphic", Ref(entryId, "Image")},
                                {"onClick", json::array({Select(p.select, std::to_string(i))})}}}));
            json& glow = b.Add(entryId + "_glow", p.key + "Glow" + std::to_string(i), entryId,
                               json::array({Fill(), Image("#d9a52060", false)}));
            glow["active"] = false;
            b.Add(entryId + "_name", p.key + "Name" + std::to_string(i), entryId,
                  json::array({Rect({0, 0.5}, {1, 1}, {0.5, 1}, {0, -6}, {-32, 0}),
                               Label(item.label, 26, "MiddleLeft")}));
            std::string offer =
                item.price == 0 ? "Yours from the start" : std::to_string(item.price) + " coins";
            if (item.videos > 0)
                offer += "  or " + std::to_string(item.videos) + " video" + (item.videos > 1 ? "s" : "");
            b.Add(entryId + "_offer", p.key + "Offer" + std::to_string(i), entryId,
                  json::array({Rect({0, 0}, {1, 0.5}, {0.5, 0}, {0, 6}, {-32, 0}),
                               Label(offer, 17, "MiddleLeft", "#aab4bf")}));
            glows.push_back(Ref(entryId + "_glow"));
            const std::string modelPrefix = "sel_" + p.key + std::to_string(i) + "_";
            const json prefab = ReadJson(contentDir + "/" + item.prefab);
            const std::string rootId =
                item.root.empty() ? prefab.at("objects").at(0).at("id").get<std::string>() : item.root;
            CopyModel(b, prefab, item.root, modelPrefix, "sel_turntable", item, false);
            models.push_back(Ref(modelPrefix + rootId));
            prices.push_back(item.price);
            targets.push_back(item.videos);
        }
        screen[p.record] = {{p.models, models},
                            {p.prices, prices},
                            {"scrollView", Ref(list)},
                            {"Glow", glows},
                            {"targetWatch", targets}};
    }

    // The price, and what can be done with the item: buy it or watch videos for it, or equip it.
    json& price = b.Add("sel_price", "PricePanel", "selection_panel",
                        json::array({Rect({1, 0}, {1, 0}, {1, 0}, {-24, 112}, {460, 150}), Image(kPanel)}));
    price["active"] = false;
    b.Add("sel_priceText", "PriceText", "sel_price",
          json::array(
              {Rect({0, 1}, {1, 1}, {0.5, 1}, {0, -8}, {-24, 56}), Label("", 36, "MiddleCenter", kGold)}));
    b.Add("sel_buy", "BuyPanel", "sel_price",
          json::array({Rect({0, 0}, {1, 0}, {0.5, 0}, {0, 14}, {-24, 62})}));
    b.Button("sel_buyBtn", "sel_buy", Rect({0, 0.5}, {0, 0.5}, {0, 0.5}, {0, 0}, {200, 60}), kGreen, "BUY",
             26, json::array({Select("Buy")}));
    b.Button("sel_videoBtn", "sel_buy", Rect({1, 0.5}, {1, 0.5}, {1, 0.5}, {0, 0}, {220, 60}), kBlue,
             "WATCH VIDEO", 22, json::array({Select("WatchVideoBtn")}));
    b.Button("sel_equip", "sel_price", Rect({0.5, 0}, {0.5, 0}, {0.5, 0}, {0, 14}, {260, 62}), kGreen,
             "EQUIP", 26, json::array({Select("Equipped")}));

    // Back to the main page, or into play with what is selected.
    b.Button("sel_back", "selection_panel", Rect({0, 0}, {0, 0}, {0, 0}, {24, 24}, {180, 62}), kGrey, "BACK",
             26,
             json::array({Call("main", "MenuPage", "Show"), Select("SelectBtn"),
                          Call("garageLink", "MenuPage", "Hide")}));
    b.Button("sel_freeCoins", "selection_panel", Rect({0, 0}, {0, 0}, {0, 0}, {220, 24}, {200, 62}), kBlue,
             "+50 COINS", 22, json::array({Select("BtnWatchVideo")}));
    b.Button("sel_play", "selection_panel", Rect({1, 0}, {1, 0}, {1, 0}, {-24, 24}, {460, 74}), kGreen,
             "PLAY", 32, json::array({Call("mainMenu", "MainMenu", "BtnClick", "BtOpenWorldMode")}));

    // Too few coins, or no network for a video: a modal card over everything.
    json& error =
        b.Add("sel_error", "ErrorPanel", "selection_panel", json::array({Fill(), Image("#000000b0")}));
    error["active"] = false;
    b.Add("sel_errorCard", "ErrorCard", "sel_error",
          json::array({Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {560, 240}), Image("#161b22f8")}));
    b.Add("sel_errorText", "ErrorText", "sel_errorCard",
          json::array({Rect({0, 1}, {1, 1}, {0.5, 1}, {0, -24}, {-48, 110}),
                       Label("Not enough coins for this one, or no connection for a video.", 24)}));
    b.Button("sel_errorOk", "sel_errorCard", Rect({0.5, 0}, {0.5, 0}, {0.5, 0}, {0, 24}, {200, 60}), kGrey,
             "OK", 26, json::array({Select("CancelBtn")}));

    b.objects().front()["components"].push_back(screen);
    std::ostringstream out;
    for (size_t i = 0; i < b.objects().size(); ++i) out << (i ? ",\n  " : "  ") << b.objects()[i].dump();
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: selectiongen <content dir>\n");
        return 2;
    }
    const std::string content = argv[1], menu = content + "/scenes/menu.json";
    try {
        std::ifstream in(menu, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + menu);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The block starts at the panel's object on its own line and runs to the end of the list.
        size_t at = text.find("\n  {\"id\": \"selection_panel\"");
        if (at == std::string::npos) at = text.find("\n  {\"id\":\"selection_panel\"");
        if (at == std::string::npos)
            throw std::runtime_error(menu + " has no \"selection_panel\" object line");
        text = text.substr(0, at + 1) + BuildBlock(content) + "\n] }\n";
        if (!json::accept(text))
            throw std::runtime_error("the menu would not parse");  // stays one valid scene
        if (!WriteIfChanged(menu, text)) throw std::runtime_error("cannot write " + menu);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "selectiongen: %s\n", e.what());
        return 1;
    }
    return 0;
}
