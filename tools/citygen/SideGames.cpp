// The throwing and target side-games of the city, from the layout's "sideGames": the ball court
// (balls to pick up, rings to throw them through, a stack of cans they knock over), the hero's ball
// throw and its HUD button, the bottle range and the explosive barrels.
#include <string>

#include "City.h"

namespace citygen {

namespace {

double At(const json& v, size_t i) { return v.at(i).get<double>(); }

// The HUD's throw button, above GET IN on the right; the hero's ball thrower binds and shows it.
void ThrowButton(SceneWriter& w) {
    const std::string id = "ui_btnThrowBall";
    json& b = w.Add(id, "btnThrowBall", "ui_playerControl");
    b["layer"] = 5;
    b["active"] = false;
    b["components"] =
        json::array({Corner(1, 0, -24, 364, 150, 56), json{{"type", "Image"}, {"color", "#e8612c"}},
                     json{{"type", "Button"}, {"targetGraphic", RefComponent(id, "Image")}}});
    json& label = w.Add(id + "_label", "btnThrowBallLabel", id);
    label["layer"] = 5;
    label["components"] = json::array({Fill(6, 2, 6, 2), json{{"type", "Text"},
                                                              {"text", "THROW"},
                                                              {"fontSize", 20},
                                                              {"alignment", "MiddleCenter"},
                                                              {"color", "#ffffff"}}});
}

// Every hero catches a ball in the right hand, at a point in its palm.
void BallThrowers(SceneWriter& w, const json& games, const Heroes& heroes) {
    for (const std::string& root : heroes.ids) {
        const std::string prefix = root.substr(0, root.rfind('_') + 1);
        const std::string hand = prefix + "rightHand";
        json& point = w.Add(prefix + "ballPoint", "BallPoint", hand);
        point["transform"] = {{"position", Vec(0, -0.13, 0.05)}};
        w.Last(root)["components"].push_back(
            json{{"type", "BallThrowContoller"},
                 {"throwForce", games.value("throwForce", 5.0)},
                 {"playerCamera", RefComponent("mainCamera", "Transform")},
                 {"anim", RefComponent(root, "Animator")},
                 {"isBaseBAllController", true},
                 {"handsTransform", RefComponent(hand, "Transform")},
                 {"initialPos", RefComponent(prefix + "ballPoint", "Transform")},
                 {"baseBallBtn", RefComponent("ui_btnThrowBall", "Button")},
                 {"carDriveBtn", RefComponent("ui_btnGetIn", "Button")}});
    }
}

// The court: balls lying on the pavement, rings on posts down the throwing line, and a pyramid of
// cans (props) on a crate for the balls to knock over.
int BallCourt(SceneWriter& w, const json& court, const std::string& contentDir) {
    w.Add("ballCourt", "BallCourt", "city");
    const json ball = ReadJson(contentDir + "/" + court.value("ballPrefab", "prefabs/baseball.json"));
    int n = 0;
    for (const auto& at : court.value("balls", json::array())) {
        const std::string root = CopyPrefab(w, ball, "courtBall" + std::to_string(n) + "_", "ballCourt",
                                            At(at, 0), 0.11, At(at, 1), 0);
        w.Last(root)["name"] = "BaseBall" + std::to_string(n);
        ++n;
    }
    const json ring = ReadJson(contentDir + "/" + court.value("ringPrefab", "prefabs/throw_ring.json"));
    int r = 0;
    for (const auto& at : court.value("rings", json::array())) {
        const std::string root = CopyPrefab(w, ring, "courtRing" + std::to_string(r) + "_", "ballCourt",
                                            At(at, 0), at.size() > 3 ? At(at, 3) : 0, At(at, 1), At(at, 2));
        w.Last(root)["name"] = "ThrowRing" + std::to_string(r);
        ++r;
    }
    if (court.contains("throwLine")) {
        const auto& line = court["throwLine"];
        json& mark = w.Add("courtThrowLine", "ThrowLine", "ballCourt");
        mark["transform"] = {{"position", Vec(At(line, 0), 0.01, At(line, 1))},
                             {"scale", Vec(3.2, 0.01, 0.12)}};
        // Paint on the pavement, not a step for the walkers' navmesh.
        mark["components"] = json::array(
            {Renderer("Cube", "#f4f1ea"), json{{"type", "NavMeshModifier"}, {"ignoreFromBuild", true}}});
    }
    if (court.contains("cans")) {
        const auto& cans = court["cans"];
        const double x = At(cans.at("at"), 0), z = At(cans.at("at"), 1);
        StaticBox(w, "courtCrate", "CanCrate", "ballCourt", x, 0.45, z, 0.9, 0.9, 0.6, 0, "#8a6a3f");
        // Three rows of cans: 3, 2, 1. Each has a collider and no body until a ball knocks it.
        const double size = 0.14, height = 0.24;
        int c = 0;
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3 - row; ++k) {
                const std::string id = "courtCan" + std::to_string(c);
                json& can = w.Add(id, "Can" + std::to_string(c), "ballCourt");
                can["tag"] = cans.value("tag", "Props");
                can["transform"] = {{"position", Vec(x + (k - (2 - row) / 2.0) * (size + 0.02),
                                                     0.9 + row * height + height / 2, z)}};
                can["components"] =
                    json::array({json{{"type", "BoxCollider"}, {"size", Vec(size, height, size)}}});
                json& mesh = w.Add(id + "_mesh", "CanMesh", id);
                mesh["transform"] = {{"scale", Vec(size, height / 2, size)}};
                mesh["components"] = json::array({Renderer("Cylinder", c % 2 ? "#d8dde3" : "#c0392b")});
                ++c;
            }
    }
    return n;
}

// The bottle range: a shelf against a wall with bottles on it, the run's shooting challenge.
int BottleRange(SceneWriter& w, const json& range, const std::string& contentDir) {
    const auto& at = range.at("at");
    const double x = At(at, 0), z = At(at, 1), yaw = range.value("yaw", 0.0);
    json& root = w.Add("bottleRange", "BottleRange", "city");
    root["transform"] = {{"position", Vec(x, 0, z)}, {"rotation", Vec(0, yaw, 0)}};
    root["components"] = json::array({json{{"type", "BottleRange"}}});
    const double shelf = range.value("shelfHeight", 1.1);
    const int count = range.value("bottles", 5);
    const double spacing = 0.6, length = spacing * count + 0.4;
    StaticBox(w, "bottleShelf", "BottleShelf", "bottleRange", 0, shelf - 0.03, 0, length, 0.06, 0.45, 0,
              "#7a5a34");
    for (int side : {-1, 1})
        StaticBox(w, "bottleShelfLeg" + std::to_string(side + 1), "BottleShelfLeg", "bottleRange",
                  side * (length / 2 - 0.1), (shelf - 0.06) / 2, 0, 0.08, shelf - 0.06, 0.4, 0, "#5a4126");
    const json bottle = ReadJson(contentDir + "/" + range.value("bottlePrefab", "prefabs/bottle.json"));
    for (int k = 0; k < count; ++k) {
        const std::string root = CopyPrefab(w, bottle, "rangeBottle" + std::to_string(k) + "_", "bottleRange",
                                            (k - (count - 1) / 2.0) * spacing, shelf, 0, 0);
        w.Last(root)["name"] = "Bottle" + std::to_string(k);
    }
    return count;
}

int Barrels(SceneWriter& w, const json& places, const std::string& contentDir) {
    if (places.empty()) return 0;
    const json barrel = ReadJson(contentDir + "/prefabs/explosive_barrel.json");
    w.Add("barrels", "ExplosiveBarrels", "city");
    int n = 0;
    for (const auto& at : places) {
        const std::string root = CopyPrefab(w, barrel, "barrel" + std::to_string(n) + "_", "barrels",
                                            At(at, 0), 0, At(at, 1), at.size() > 2 ? At(at, 2) : 0);
        w.Last(root)["name"] = "ExplosiveBarrel" + std::to_string(n);
        ++n;
    }
    return n;
}

}  // namespace

int BuildSideGames(SceneWriter& w, const json& layout, const std::string& contentDir, const Heroes& heroes) {
    if (!layout.contains("sideGames")) return 0;
    const auto& games = layout["sideGames"];
    ThrowButton(w);
    BallThrowers(w, games, heroes);
    int n = 0;
    if (games.contains("court")) n += BallCourt(w, games["court"], contentDir);
    if (games.contains("bottleRange")) n += BottleRange(w, games["bottleRange"], contentDir);
    n += Barrels(w, games.value("barrels", json::array()), contentDir);
    return n;
}

}  // namespace citygen
