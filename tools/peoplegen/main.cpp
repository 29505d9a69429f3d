// Writes the prefabs of the city's people, one per entry of tools/people/roles.json, into
// <content>/prefabs/. Every person is the same body; an entry gives its role, tag, health, colours,
// walking speed, blends and the extras of its role (fists, a gun, a police cap, a mask).
//
// The body (ids as written):
//   person   the root: tag "Human" or "Robot", layer 15 (characters). A kinematic Rigidbody (the
//            navigation agent moves it; death makes it dynamic) with a trigger CapsuleCollider while
//            alive (death makes it solid): fists, kicks, cars and shots reach it, and the hero and
//            cars pass through people instead of being stopped dead by a body nothing can move
//            (traffic drivers still brake for them), the
//            Animator on controllers/pedestrian.json, NavMeshAgent, ThirdPersonCharacter, StatusInGame,
//            the AudioSource of its shouts and death sounds, WeaponController for gunmen,
//            AICharacterControl with every field it reads, and the far-away cleanup DestroySceneObject.
//   hips..   the bones the pose clips move ("Hips", "Spine", "Chest", "Head", arms and legs), their
//            meshes on children. The ragdoll (playerRoot = Hips): seven kinematic bodies on layer 19
//            (hips, spine, head, upper arms, upper legs), their colliders switched off while alive (the
//            lower limbs' colliders belong to the upper limbs' bodies), joined by CharacterJoints.
//   fists    trigger spheres "EnemyfightingOrgan" on both hands (the hero's health reads them while
//            an enemy fights).
//   gun      under the right hand: WeaponLauncher with the enemy bullet; its model is WeaponObj.
//   blood    an inactive particle burst; back: the take-down volume "StealthBack".
//
// A taxi passenger (role "Passenger") has the same body and look but none of the AI: on the root a
// kinematic body without gravity and a trigger capsule (his agent carries him, and he passes through
// the car he gets into as people do), the Animator on controllers/passenger.json ("walk", "CarStatus"),
// a switched-off NavMeshAgent and a switched-off AIPassenger; the taxi mission's pick-up point gives
// him his car and switches him on. No blood, no take-down volume: nothing fights him.
//
//   peoplegen <roles.json> <content dir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "../common/WriteIfChanged.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kCharacters = 15;
constexpr int kRagdoll = 19;
constexpr int kTriggers = 18;
// A fist's hit volume: the agents keep a hand's breadth from the hero (his navmesh obstacle), so a
// punch must reach a little farther than the fist itself.
constexpr double kFistReach = 0.2;

json Vec(double x, double y, double z) { return json::array({x, y, z}); }
json Ref(const std::string& id, const std::string& component = "") {
    json r = {{"ref", id}};
    if (!component.empty()) r["component"] = component;
    return r;
}
json Mesh(const std::string& mesh, const std::string& color) {
    return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"color", color}};
}

class Body {
public:
    json objects = json::array();

    json& Add(const std::string& id, const std::string& name, const std::string& parent, json position,
              int layer, json components = json::array()) {
        json o = {{"id", id}, {"name", name}, {"layer", layer}};
        if (!parent.empty()) o["parent"] = parent;
        o["transform"] = {{"position", position}};
        if (!components.empty()) o["components"] = components;
        objects.push_back(o);
        return objects.back();
    }
    // A visible part of a bone: a primitive on its own child, so scaling it leaves the bone alone.
    void Part(const std::string& bone, const std::string& what, json position, json scale,
              const std::string& mesh, const std::string& color, int layer = kRagdoll) {
        json& o =
            Add(bone + what, Name(bone + what), bone, position, layer, json::array({Mesh(mesh, color)}));
        o["transform"]["scale"] = scale;
    }
    static std::string Name(std::string id) {
        if (!id.empty()) id[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(id[0])));
        return id;
    }
};

// A ragdoll body: kinematic while alive, its collider off until death.
json Bone(double mass) {
    return {{"type", "Rigidbody"}, {"mass", mass}, {"isKinematic", true}, {"drag", 0.5}, {"angularDrag", 3}};
}
json OffCollider(json c) {
    c["enabled"] = false;
    return c;
}
json Joint(const std::string& to, json anchor, json axis, double lowTwist, double highTwist, double swing1,
           double swing2) {
    return {{"type", "CharacterJoint"},
            {"connectedBody", Ref(to, "Rigidbody")},
            {"anchor", anchor},
            {"axis", axis},
            {"swingAxis", Vec(0, 0, 1)},
            {"lowTwistLimit", {{"limit", lowTwist}}},
            {"highTwistLimit", {{"limit", highTwist}}},
            {"swing1Limit", {{"limit", swing1}}},
            {"swing2Limit", {{"limit", swing2}}}};
}

json PassengerRoot(const json& d) {
    return json::array({
        {{"type", "Rigidbody"},
         {"mass", 70},
         {"isKinematic", true},
         {"useGravity", false},
         {"constraints", json::array({"FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"})}},
        {{"type", "CapsuleCollider"},
         {"isTrigger", true},
         {"radius", 0.3},
         {"height", 1.8},
         {"center", Vec(0, 0.9, 0)}},
        {{"type", "Animator"}, {"controller", {{"asset", "controllers/passenger.json"}}}},
        {{"type", "NavMeshAgent"},
         {"enabled", false},
         {"speed", d.value("speed", 1.4)},
         {"angularSpeed", 360},
         {"acceleration", 8},
         {"stoppingDistance", d.value("stoppingDistance", 0.1)},
         {"radius", 0.3},
         {"height", 1.8},
         {"obstacleAvoidanceType", "MedQualityObstacleAvoidance"}},
        {{"type", "AIPassenger"},
         {"enabled", false},
         {"animator", Ref("person", "Animator")},
         {"rigidBody", Ref("person", "Rigidbody")},
         {"navMeshAgent", Ref("person", "NavMeshAgent")}},
    });
}

json Person(const json& d) {
    const bool passenger = d.at("role") == "Passenger";
    const std::string shirt = d.at("shirt"), trousers = d.at("trousers"), skin = d.at("skin"),
                      hair = d.at("hair");
    const bool gun = d.contains("gun");
    Body b;

    // The bones, as the pose clips name them.
    b.Add("hips", "Hips", "person", Vec(0, 0.95, 0), kRagdoll,
          json::array({Bone(15), OffCollider({{"type", "BoxCollider"}, {"size", Vec(0.34, 0.2, 0.22)}})}));
    b.Part("hips", "Mesh", Vec(0, 0, 0), Vec(0.34, 0.18, 0.22), "Cube", trousers);
    b.Add("spine", "Spine", "hips", Vec(0, 0.1, 0), kRagdoll,
          json::array(
              {Bone(20),
               OffCollider(
                   {{"type", "BoxCollider"}, {"center", Vec(0, 0.24, 0)}, {"size", Vec(0.42, 0.5, 0.24)}}),
               Joint("hips", Vec(0, 0, 0), Vec(1, 0, 0), -20, 30, 20, 20)}));
    b.Part("spine", "Mesh", Vec(0, 0.1, 0), Vec(0.34, 0.22, 0.21), "Cube", shirt);
    b.Add("chest", "Chest", "spine", Vec(0, 0.22, 0), kRagdoll);
    b.Part("chest", "Mesh", Vec(0, 0.11, 0), Vec(0.44, 0.26, 0.25), "Cube", shirt);
    b.Add("neck", "Neck", "chest", Vec(0, 0.25, 0), kRagdoll);
    b.Add(
        "head", "Head", "neck", Vec(0, 0.09, 0), kRagdoll,
        json::array({Bone(5),
                     OffCollider({{"type", "SphereCollider"}, {"center", Vec(0, 0.12, 0)}, {"radius", 0.14}}),
                     Joint("spine", Vec(0, -0.05, 0), Vec(0, 1, 0), -30, 30, 30, 30)}));
    b.Part("head", "Mesh", Vec(0, 0.12, 0), Vec(0.24, 0.27, 0.25), "Sphere", skin);
    b.Part("head", "Hair", Vec(0, 0.2, -0.02), Vec(0.25, 0.12, 0.25), "Sphere", hair);
    if (d.contains("cap")) {
        // A police cap: crown and peak.
        b.Part("head", "Cap", Vec(0, 0.25, 0), Vec(0.27, 0.05, 0.27), "Cylinder", d["cap"]);
        b.Part("head", "Peak", Vec(0, 0.21, 0.13), Vec(0.22, 0.02, 0.12), "Cube", d["cap"]);
        b.Part("chest", "Badge", Vec(0.1, 0.16, 0.13), Vec(0.06, 0.06, 0.02), "Cube", "#f2c230");
    }
    if (d.contains("mask"))
        b.Part("head", "Mask", Vec(0, 0.14, 0.1), Vec(0.25, 0.09, 0.1), "Cube", d["mask"]);
    for (int side = 0; side < 2; ++side) {
        const std::string s = side == 0 ? "left" : "right", S = side == 0 ? "Left" : "Right";
        const double x = side == 0 ? -1 : 1;
        // Arms: the upper arm's body carries the forearm's collider too.
        b.Add(s + "UpperArm", S + "UpperArm", "chest", Vec(0.27 * x, 0.2, 0), kRagdoll,
              json::array({Bone(3),
                           OffCollider({{"type", "CapsuleCollider"},
                                        {"center", Vec(0, -0.14, 0)},
                                        {"radius", 0.06},
                                        {"height", 0.3}}),
                           Joint("spine", Vec(0, 0, 0), Vec(1, 0, 0), -70, 10, 50, 40)}));
        b.Part(s + "UpperArm", "Mesh", Vec(0, -0.14, 0), Vec(0.12, 0.16, 0.12), "Capsule", shirt);
        b.Add(s + "LowerArm", S + "LowerArm", s + "UpperArm", Vec(0, -0.29, 0), kRagdoll,
              json::array({OffCollider({{"type", "CapsuleCollider"},
                                        {"center", Vec(0, -0.12, 0)},
                                        {"radius", 0.05},
                                        {"height", 0.28}})}));
        b.Part(s + "LowerArm", "Mesh", Vec(0, -0.12, 0), Vec(0.1, 0.14, 0.1), "Capsule", skin);
        b.Add(s + "Hand", S + "Hand", s + "LowerArm", Vec(0, -0.27, 0), kRagdoll);
        if (d.value("fists", false)) {
            json& fist = b.Add(
                s + "Fist", S + "Fist", s + "Hand", Vec(0, 0, 0), kCharacters,
                json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", kFistReach}}}));
            fist["tag"] = "EnemyfightingOrgan";
        }
        // Legs: the thigh's body carries the shin's collider too.
        b.Add(s + "UpperLeg", S + "UpperLeg", "hips", Vec(0.1 * x, -0.05, 0), kRagdoll,
              json::array({Bone(7),
                           OffCollider({{"type", "CapsuleCollider"},
                                        {"center", Vec(0, -0.21, 0)},
                                        {"radius", 0.08},
                                        {"height", 0.44}}),
                           Joint("hips", Vec(0, 0, 0), Vec(1, 0, 0), -20, 70, 30, 10)}));
        b.Part(s + "UpperLeg", "Mesh", Vec(0, -0.21, 0), Vec(0.16, 0.23, 0.16), "Capsule", trousers);
        b.Add(s + "LowerLeg", S + "LowerLeg", s + "UpperLeg", Vec(0, -0.43, 0), kRagdoll,
              json::array({OffCollider({{"type", "CapsuleCollider"},
                                        {"center", Vec(0, -0.2, 0)},
                                        {"radius", 0.065},
                                        {"height", 0.4}})}));
        b.Part(s + "LowerLeg", "Mesh", Vec(0, -0.2, 0), Vec(0.13, 0.21, 0.13), "Capsule", trousers);
        b.Part(s + "LowerLeg", "Shoe", Vec(0, -0.42, 0.04), Vec(0.12, 0.07, 0.22), "Cube", "#1d1d1f");
    }

    // The gun in the right hand: its model is what the AI shows and hides.
    json weapon = nullptr, weaponObj = nullptr;
    if (gun) {
        const json& g = d["gun"];
        json launcher = {{"type", "WeaponLauncher"},
                         {"isAIWeapon", true},
                         {"Missile", {{"prefab", "prefabs/enemy_bullet.json"}}},
                         {"SoundGun", json::array({{{"asset", "sounds/gunshot_pistol.wav"}}})},
                         {"MissileOuter", json::array({Ref("muzzle", "Transform")})},
                         {"FireRate", g.value("fireRate", 1.0)},
                         {"ForceShoot", 120},
                         {"Ammo", 20},
                         {"AmmoMax", 20},
                         {"ReloadTime", 2},
                         {"Muzzle", {{"prefab", "prefabs/muzzle_flash.json"}}},
                         {"MuzzleLifeTime", 0.06},
                         {"boolParticle", {{"prefab", "prefabs/blood_effect.json"}}}};
        json comps = json::array();
        if (g.value("laser", false)) {
            // The gunner's laser sight: drawn while the AI engages the hero as an active enemy.
            comps.push_back({{"type", "LineRenderer"},
                             {"positions", json::array({Vec(0, 0, 0), Vec(0, 0, 0)})},
                             {"startWidth", 0.02},
                             {"endWidth", 0.02},
                             {"startColor", "#ff2020"},
                             {"endColor", "#ff202080"},
                             {"useWorldSpace", true},
                             {"enabled", false}});
            comps.push_back({{"type", "GunShotAndLaserContoller"},
                             {"parent", Ref("person", "AICharacterControl")},
                             {"startPos", Ref("muzzle", "Transform")},
                             {"demage", 0.5},
                             {"fireRate", 1},
                             {"reloadTime", 8},
                             {"hitParticle", Ref("impact")}});
        }
        comps.push_back(launcher);
        json& o = b.Add("gun", "Gun", "rightHand", Vec(0, -0.02, 0.05), kCharacters, comps);
        o["transform"]["rotation"] = Vec(90, 0, 0);  // along the forearm: the barrel points ahead when aimed
        json& m = b.Add("gunModel", "GunModel", "gun", Vec(0, 0, 0.1), kCharacters);
        m["components"] = json::array({Mesh("Cube", g.value("color", std::string("#202226")))});
        m["transform"]["scale"] = Vec(0.05, 0.08, 0.3);
        b.Add("muzzle", "Muzzle", "gun", Vec(0, 0, 0.27), kCharacters);
        if (g.value("laser", false)) {
            json& impact = b.Add("impact", "Impact", "person", Vec(0, 0, 0), kCharacters,
                                 json::array({{{"type", "ParticleSystem"},
                                               {"loop", false},
                                               {"playOnAwake", true},
                                               {"duration", 0.1},
                                               {"startLifetime", 0.2},
                                               {"startSpeed", 3},
                                               {"startSize", 0.1},
                                               {"endSize", 0.02},
                                               {"startColor", "#ffb080"},
                                               {"endColor", "#ff301000"},
                                               {"rateOverTime", 0},
                                               {"maxParticles", 10},
                                               {"bursts", json::array({{{"time", 0}, {"count", 10}}})},
                                               {"coneAngle", 70},
                                               {"gravityModifier", 0}}}));
            impact["active"] = false;
        }
        weapon = Ref("person", "WeaponController");
        weaponObj = Ref("gunModel");
    }

    if (passenger) {
        json root = {{"id", "person"},
                     {"name", d.at("name")},
                     {"tag", d.value("tag", std::string("Human"))},
                     {"layer", kCharacters},
                     {"transform", {{"position", Vec(0, 0, 0)}}},
                     {"components", PassengerRoot(d)}};
        json objects = json::array({root});
        for (auto& o : b.objects) objects.push_back(o);
        return {{"objects", objects}};
    }

    // Blood (only its presence counts) and the take-down volume on the back.
    json& blood = b.Add("blood", "Blood", "person", Vec(0, 1.2, 0), kCharacters,
                        json::array({{{"type", "ParticleSystem"},
                                      {"duration", 0.3},
                                      {"loop", false},
                                      {"playOnAwake", true},
                                      {"startLifetime", 0.55},
                                      {"startSpeed", 2.2},
                                      {"startSize", 0.09},
                                      {"endSize", 0.03},
                                      {"startColor", "#a00c0cff"},
                                      {"endColor", "#5a050500"},
                                      {"rateOverTime", 0},
                                      {"bursts", json::array({{{"time", 0}, {"count", 24}}})},
                                      {"maxParticles", 48},
                                      {"coneAngle", 55},
                                      {"gravityModifier", 1}}}));
    blood["active"] = false;
    json& back =
        b.Add("back", "Back", "person", Vec(0, 0.9, -0.8), kTriggers,
              json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(1.1, 1.6, 1.0)}}}));
    back["tag"] = "StealthBack";

    // The root, first in the file.
    json ai = {{"type", "AICharacterControl"},
               {"charaterAction", d.at("role")},
               {"playerRoot", Ref("hips", "Transform")},
               {"deathSoundClips",
                json::array({{{"asset", "sounds/death_1.wav"}}, {{"asset", "sounds/death_2.wav"}}})},
               {"moneyBag", {{"prefab", "prefabs/money_bag.json"}}},
               {"activeEnemy", d.value("activeEnemy", false)},
               {"blood", Ref("blood")},
               {"audioSource", Ref("person", "AudioSource")},
               {"walkBlend", d.value("walkBlend", 0.0)},
               {"danceBlend", d.value("danceBlend", 0.0)}};
    if (gun) {
        ai["weapon"] = weapon;
        ai["WeaponObj"] = weaponObj;
    }
    json comps = json::array({
        {{"type", "Rigidbody"},
         {"mass", 70},
         {"isKinematic", true},
         {"constraints", json::array({"FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"})}},
        {{"type", "CapsuleCollider"},
         {"isTrigger", true},
         {"radius", 0.3},
         {"height", 1.8},
         {"center", Vec(0, 0.9, 0)}},
        {{"type", "Animator"}, {"controller", {{"asset", "controllers/pedestrian.json"}}}},
        {{"type", "NavMeshAgent"},
         {"speed", d.value("speed", 1.2)},
         {"angularSpeed", 360},
         {"acceleration", 8},
         {"stoppingDistance", d.value("stoppingDistance", 1.0)},
         {"radius", 0.3},
         {"height", 1.8},
         {"obstacleAvoidanceType", "MedQualityObstacleAvoidance"}},
        {{"type", "ThirdPersonCharacter"}, {"m_MoveSpeed", 2}},
        {{"type", "StatusInGame"}, {"hp", d.value("hp", 100)}},
        // Its voice: the police's "hands up!" (HandsUpPlay plays it); the death sounds are one-shots on it.
        {{"type", "AudioSource"},
         {"clip", {{"asset", d.value("voice", std::string("sounds/shout_1.wav"))}}},
         {"playOnAwake", false},
         {"spatialBlend", 1},
         {"minDistance", 2},
         {"maxDistance", 40}},
    });
    if (gun)
        comps.push_back({{"type", "WeaponController"},
                         {"TargetTag", json::array({"Player", "Vehicle"})},
                         {"isPlayer", false},
                         {"HideNoUse", false}});
    comps.push_back(ai);
    // The far-away cleanup, for a pedestrian the traffic manager spawns: gone beyond 150 m of the
    // hero, one off the manager's count of people whichever way it goes. The city marks the people it
    // places itself as static men (tools/citygen CopyPrefab): they stay however far the hero goes.
    comps.push_back({{"type", "DestroySceneObject"},
                     {"clearDistance", 150},
                     {"myRoot", Ref("person")},
                     {"human", true},
                     {"isStaticMan", false}});
    json root = {{"id", "person"},
                 {"name", d.at("name")},
                 {"tag", d.value("tag", std::string("Human"))},
                 {"layer", kCharacters},
                 {"transform", {{"position", Vec(0, 0, 0)}}},
                 {"components", comps}};
    json objects = json::array({root});
    for (auto& o : b.objects) objects.push_back(o);
    return {{"objects", objects}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: peoplegen <roles.json> <content dir>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot be read");
        const json roles = json::parse(in);
        for (const auto& d : roles.at("people")) {
            const fs::path file = fs::path(argv[2]) / "prefabs" / d.at("file").get<std::string>();
            if (!WriteIfChanged(file, Person(d).dump(1) + "\n"))
                throw std::runtime_error("cannot write " + file.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "peoplegen: %s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
