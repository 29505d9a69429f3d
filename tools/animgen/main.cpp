// Writes the base animator controllers and pose clips of the game's characters (hero, pedestrians,
// riders, passengers) into <content>/controllers and <content>/poses. Every parameter and state the
// game's behaviours name is declared here; clips are procedural poses for characters built from
// primitives (bones named after the human bones, see Animator.h). Also the flight paths of the
// plate-shooting game's plates (PlateFlight.cpp).
//
//   animgen <content dir>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../common/WriteIfChanged.h"
#include "PlateFlight.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Poses() builds the clips and the functions after it build the controllers as JSON in memory;
// main sets the output root held here and then passes the results to WriteFile. Clips and
// controllers meet only by name: a state stores "poses/<name>.json", so renaming a clip means
// changing the states that use it, and clip lengths are written on both sides. A controller is
// built in a fixed order, a layer first, then the on-foot states, then the states that hang on
// them, because the later calls use what the earlier ones stored.
fs::path g_root;

// The path is relative to the output root, and the JSON is indented by one space. A file that
// cannot be written is reported on stderr and the run goes on with the next one.
void WriteFile(const fs::path& rel, const json& j) {
    const fs::path file = g_root / rel;
    if (!WriteIfChanged(file, j.dump(1))) std::fprintf(stderr, "animgen: cannot write %s\n", file.c_str());
}

// ---- pose clips ------------------------------------------------------------------------------

struct Pose {
    // Becomes the file name under poses/, and is the name the controllers use to find the clip.
    std::string name;
    // In seconds. It has to be set before Swing, Keys or Bob is called, because they multiply
    // their key times by it on the spot; changing it later would leave the old times in place.
    float length = 1;
    bool loop = true;
    // Maps a bone to its "rotation" and "position" lists, whose keys read {time, x, y, z}. The two
    // channels are separate, so Swing and Bob can share a bone, but a second call for the same
    // channel replaces the first.
    json bones = json::object();
    // A sinusoidal swing of `amp` degrees about one axis (0 x, 1 y, 2 z) around `base`, `phase` in turns.
    Pose& Swing(const std::string& bone, int axis, float base, float amp, float phase = 0, int keys = 8) {
        // For the left thigh in "walk" (base 0, amp 25, length 1), key 2 lies at 0.25 s with sin(a
        // quarter turn) = 1, so 25 degrees, and key 6 at 0.75 s with -25. A phase of 0.5 swaps the
        // two, which sets left and right limbs against each other.
        json k = json::array();
        // Runs up to and including the last index, so the final key falls on the clip's end with
        // the value of the first one, and a looping clip closes without a jump.
        for (int i = 0; i <= keys; ++i) {
            float t = length * i / keys;
            float v = base + amp * std::sin(6.2831853f * (static_cast<float>(i) / keys + phase));
            json e = {t, 0.0, 0.0, 0.0};
            // Slot 0 holds the time, so the axes start at slot 1. Angles are rounded to hundredths
            // of a degree.
            e[1 + axis] = std::round(v * 100) / 100;
            k.push_back(e);
        }
        bones[bone]["rotation"] = k;
        return *this;
    }
    Pose& Hold(const std::string& bone, float x, float y, float z) {
        // A single key at time 0, with nothing to move towards, keeps the bone at this angle for
        // the whole clip.
        bones[bone]["rotation"] = json::array({{0, x, y, z}});
        return *this;
    }
    // A one-shot motion through keyed Euler angles at normalized times.
    Pose& Keys(const std::string& bone, std::vector<std::array<float, 4>> keys) {
        json k = json::array();
        // Turns shares of the clip into seconds: 0.4 in the 0.7 s "punch" becomes 0.28 s. The keys
        // are stored in the order given, so callers list them by rising time.
        for (auto& e : keys) k.push_back({e[0] * length, e[1], e[2], e[3]});
        bones[bone]["rotation"] = k;
        return *this;
    }
    // The absolute value of the sine turns its dips into rises, so the bone never goes below its
    // rest height and `cycles` counts the rises in a clip. With 4, the nine keys fall in turn on
    // zero and on a peak; a higher count is too fast for them to follow, and 8 would put all of
    // them at zero.
    Pose& Bob(const std::string& bone, float amp, int cycles = 2) {
        json k = json::array();
        for (int i = 0; i <= 8; ++i) {
            float t = length * i / 8;
            k.push_back(
                {t, 0, std::round(amp * std::fabs(std::sin(3.14159265f * cycles * i / 8)) * 1000) / 1000, 0});
        }
        bones[bone]["position"] = k;
        return *this;
    }
    json ToJson() const { return {{"length", length}, {"loop", loop}, {"bones", bones}}; }
};

std::vector<Pose> Poses() {
    std::vector<Pose> p;
    // The reference points into the vector and holds only until the next add, which may move the
    // elements. A clip must therefore be finished, p.back() lines included, before the next one is
    // begun.
    auto add = [&](const std::string& n, float len, bool loop) -> Pose& {
        p.push_back({n, len, loop});
        return p.back();
    };
    add("idle", 3, true)
        .Swing("Chest", 0, 0, 2)
        .Swing("LeftUpperArm", 2, 5, 2)
        .Swing("RightUpperArm", 2, -5, 2);
    // The legs are half a turn apart and an arm swings against the leg on its own side. The knees
    // swing 15 about a base of 15, so they go from 0 to 30 degrees and never bend the wrong way.
    add("walk", 1, true)
        .Swing("LeftUpperLeg", 0, 0, 25)
        .Swing("RightUpperLeg", 0, 0, 25, 0.5f)
        .Swing("LeftLowerLeg", 0, 15, 15, 0.25f)
        .Swing("RightLowerLeg", 0, 15, 15, 0.75f)
        .Swing("LeftUpperArm", 0, 0, 20, 0.5f)
        .Swing("RightUpperArm", 0, 0, 20)
        .Bob("Hips", 0.04f);
    // The same scheme as "walk" with wider swings in a shorter clip: the knees move between 5 and
    // 75 degrees, again short of bending backwards.
    add("run", 0.6f, true)
        .Swing("LeftUpperLeg", 0, -10, 45)
        .Swing("RightUpperLeg", 0, -10, 45, 0.5f)
        .Swing("LeftLowerLeg", 0, 40, 35, 0.25f)
        .Swing("RightLowerLeg", 0, 40, 35, 0.75f)
        .Swing("LeftUpperArm", 0, 0, 40, 0.5f)
        .Swing("RightUpperArm", 0, 0, 40)
        .Hold("LeftLowerArm", -70, 0, 0)
        .Hold("RightLowerArm", -70, 0, 0)
        .Hold("Spine", 10, 0, 0)
        .Bob("Hips", 0.08f);
    add("crouch", 1, true)
        .Hold("Hips", 0, 0, 0)
        .Hold("LeftUpperLeg", -70, 0, 0)
        .Hold("RightUpperLeg", -70, 0, 0)
        .Hold("LeftLowerLeg", 100, 0, 0)
        .Hold("RightLowerLeg", 100, 0, 0)
        .Hold("Spine", 25, 0, 0);
    // Hold writes rotations only, so the lowering of the hips is set directly. It has to stand
    // before the next add, while p.back() is still "crouch".
    p.back().bones["Hips"]["position"] = json::array({{0, 0, -0.4, 0}});
    add("airborne", 1, true)
        .Hold("LeftUpperLeg", -40, 0, 0)
        .Hold("RightUpperLeg", -10, 0, 0)
        .Hold("LeftLowerLeg", 60, 0, 0)
        .Hold("RightLowerLeg", 30, 0, 0)
        .Hold("LeftUpperArm", 0, 0, 60)
        .Hold("RightUpperArm", 0, 0, -60);
    // The elbow straightens from -90 to 0 as the upper arm rises to -90, both reaching their
    // extreme at 0.4 of the clip, and the spine turns along. "punch2" does the same with the left
    // arm and the opposite turn.
    add("punch", 0.7f, false)
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {0.4f, -90, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightLowerArm", {{0, -90, 0, 0}, {0.4f, 0, 0, 0}, {1, -90, 0, 0}})
        .Hold("LeftUpperArm", -60, 0, 0)
        .Hold("LeftLowerArm", -90, 0, 0)
        .Keys("Spine", {{0, 0, 0, 0}, {0.4f, 0, -25, 0}, {1, 0, 0, 0}});
    add("punch2", 0.7f, false)
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {0.4f, -90, 0, 0}, {1, 0, 0, 0}})
        .Keys("LeftLowerArm", {{0, -90, 0, 0}, {0.4f, 0, 0, 0}, {1, -90, 0, 0}})
        .Hold("RightUpperArm", -60, 0, 0)
        .Keys("Spine", {{0, 0, 0, 0}, {0.4f, 0, 25, 0}, {1, 0, 0, 0}});
    add("kick", 0.9f, false)
        .Keys("RightUpperLeg", {{0, 0, 0, 0}, {0.45f, -95, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightLowerLeg", {{0, 60, 0, 0}, {0.45f, 0, 0, 0}, {1, 0, 0, 0}})
        .Hold("LeftUpperArm", 0, 0, 40)
        .Hold("RightUpperArm", 0, 0, -40)
        .Keys("Spine", {{0, 0, 0, 0}, {0.45f, -15, 0, 0}, {1, 0, 0, 0}});
    // The hips go through a whole spin. 360 faces the same way as 0, so the character ends facing
    // as it began.
    add("kick2", 0.9f, false)
        .Keys("Hips", {{0, 0, 0, 0}, {0.5f, 0, 180, 0}, {1, 0, 360, 0}})
        .Keys("RightUpperLeg", {{0, 0, 0, 0}, {0.5f, -80, 0, 60}, {1, 0, 0, 0}});
    add("aim_pistol", 1, true)
        .Hold("RightUpperArm", -90, 0, 0)
        .Hold("RightLowerArm", 0, 0, 0)
        .Hold("Head", 0, 10, 0);
    add("aim_rifle", 1, true)
        .Hold("RightUpperArm", -80, 0, 0)
        .Hold("LeftUpperArm", -80, 30, 0)
        .Hold("LeftLowerArm", -20, 0, 0)
        .Hold("Spine", 0, 15, 0);
    add("reload", 2.2f, false)
        .Keys("LeftUpperArm", {{0, -60, 30, 0}, {0.5f, -20, 0, 0}, {1, -60, 30, 0}})
        .Hold("RightUpperArm", -50, 0, 0)
        .Keys("Head", {{0, 0, 0, 0}, {0.5f, 20, 0, 0}, {1, 0, 0, 0}});
    // The hips both turn (Swing) and rise (Bob), which works because rotation and position are
    // separate channels. Four rises in 1.2 s make one every 0.3 s.
    add("dance", 1.2f, true)
        .Swing("LeftUpperArm", 2, 90, 40)
        .Swing("RightUpperArm", 2, -90, 40, 0.5f)
        .Swing("Hips", 1, 0, 25)
        .Swing("Spine", 2, 0, 10, 0.25f)
        .Bob("Hips", 0.06f, 4);
    // The arms swing 90 about -90, from 0 to -180, half a turn apart, so one reaches forward while
    // the other is down.
    add("swim", 1.4f, true)
        .Hold("Hips", 80, 0, 0)  // face down, head first
        .Swing("LeftUpperArm", 0, -90, 90)
        .Swing("RightUpperArm", 0, -90, 90, 0.5f)
        .Swing("LeftUpperLeg", 0, 0, 20)
        .Swing("RightUpperLeg", 0, 0, 20, 0.5f);
    add("sit", 1, true)
        .Hold("LeftUpperLeg", -90, 0, 0)
        .Hold("RightUpperLeg", -90, 0, 0)
        .Hold("LeftLowerLeg", 90, 0, 0)
        .Hold("RightLowerLeg", 90, 0, 0)
        .Hold("LeftUpperArm", -60, 0, 0)
        .Hold("RightUpperArm", -60, 0, 0);
    add("ride", 1, true)
        .Hold("LeftUpperLeg", -70, 0, 20)
        .Hold("RightUpperLeg", -70, 0, -20)
        .Hold("LeftLowerLeg", 70, 0, 0)
        .Hold("RightLowerLeg", 70, 0, 0)
        .Hold("LeftUpperArm", -70, 0, 0)
        .Hold("RightUpperArm", -70, 0, 0)
        .Hold("Spine", 25, 0, 0);
    add("car_open_door", 1.2f, false)
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {0.5f, -70, 0, 20}, {1, -40, 0, 60}});
    add("car_get_in", 1.5f, false)
        .Keys("Hips", {{0, 0, 0, 0}, {1, 0, -90, 0}})
        .Keys("LeftUpperLeg", {{0, 0, 0, 0}, {1, -90, 0, 0}})
        .Keys("RightUpperLeg", {{0, 0, 0, 0}, {1, -90, 0, 0}});
    add("car_close_door", 0.8f, false).Keys("LeftUpperArm", {{0, -40, 0, -60}, {1, -60, 0, 0}});
    // The keys of "car_get_in" with start and end exchanged, so getting out begins in the pose
    // that getting in ended with. A change to one belongs in the other too.
    add("car_get_out", 1.5f, false)
        .Keys("Hips", {{0, 0, -90, 0}, {1, 0, 0, 0}})
        .Keys("LeftUpperLeg", {{0, -90, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightUpperLeg", {{0, -90, 0, 0}, {1, 0, 0, 0}});
    // Ends with the right thigh at (-70, 0, -20), the angle "ride" holds, and "bike_get_off"
    // starts from the same one, so the leg stays put when these clips follow one another.
    add("bike_get_on", 1.2f, false)
        .Keys("RightUpperLeg", {{0, 0, 0, 0}, {0.5f, -60, 0, -60}, {1, -70, 0, -20}});
    add("bike_get_off", 1.2f, false)
        .Keys("RightUpperLeg", {{0, -70, 0, -20}, {0.5f, -60, 0, -60}, {1, 0, 0, 0}});
    add("fall", 1.5f, false)
        .Keys("Hips", {{0, 0, 0, 0}, {0.6f, -80, 0, 0}, {1, -90, 0, 0}})
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {1, 0, 0, 100}})
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {1, 0, 0, -100}});
    // Written past Keys, so the times are seconds and not shares of the clip: 1.5 repeats the
    // length given to add and has to change with it.
    p.back().bones["Hips"]["position"] = json::array({{0, 0, 0, 0}, {1.5f, 0, -0.8f, 0}});
    add("die", 1.8f, false)
        .Keys("Hips", {{0, 0, 0, 0}, {0.7f, 80, 0, 0}, {1, 90, 0, 0}})
        .Keys("Head", {{0, 0, 0, 0}, {1, -30, 0, 0}});
    // As in "fall", the last time is the clip's length in seconds, here 1.8.
    p.back().bones["Hips"]["position"] = json::array({{0, 0, 0, 0}, {1.8f, 0, -0.85f, 0}});
    add("get_hit", 0.6f, false)
        .Keys("Spine", {{0, 0, 0, 0}, {0.3f, -25, 0, 0}, {1, 0, 0, 0}})
        .Keys("Head", {{0, 0, 0, 0}, {0.3f, -20, 0, 0}, {1, 0, 0, 0}});
    add("rope_throw", 0.8f, false).Keys("RightUpperArm", {{0, 0, 0, 0}, {0.4f, -170, 0, 0}, {1, -120, 0, 0}});
    add("fly", 1, true)
        .Hold("Hips", -70, 0, 0)
        .Hold("RightUpperArm", -170, 0, 0)
        .Hold("LeftUpperArm", 0, 0, 30)
        .Swing("LeftUpperLeg", 0, 10, 5)
        .Swing("RightUpperLeg", 0, 20, 5, 0.5f);
    add("wall_idle", 1.5f, true)
        .Hold("LeftUpperArm", -160, 0, 20)
        .Hold("RightUpperArm", -160, 0, -20)
        .Hold("LeftUpperLeg", -30, 0, 0)
        .Hold("RightUpperLeg", -10, 0, 0)
        .Swing("Spine", 0, 0, 2);
    add("climb", 1, true)
        .Swing("LeftUpperArm", 0, -150, 25)
        .Swing("RightUpperArm", 0, -150, 25, 0.5f)
        .Swing("LeftUpperLeg", 0, -30, 30, 0.5f)
        .Swing("RightUpperLeg", 0, -30, 30);
    add("roof_climb", 1.2f, false)
        .Keys("Hips", {{0, 0, 0, 0}, {0.5f, 30, 0, 0}, {1, 0, 0, 0}})
        .Keys("LeftUpperArm", {{0, -160, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightUpperArm", {{0, -160, 0, 0}, {1, 0, 0, 0}});
    add("jump_start", 0.65f, false)
        .Keys("LeftUpperLeg", {{0, -60, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightUpperLeg", {{0, -60, 0, 0}, {1, 0, 0, 0}})
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {1, -170, 0, 0}})
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {1, -170, 0, 0}});
    add("land", 0.5f, false)
        .Keys("LeftUpperLeg", {{0, -70, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightUpperLeg", {{0, -70, 0, 0}, {1, 0, 0, 0}})
        .Keys("LeftLowerLeg", {{0, 100, 0, 0}, {1, 0, 0, 0}})
        .Keys("RightLowerLeg", {{0, 100, 0, 0}, {1, 0, 0, 0}});
    // Starts with both arms at -170, where "jump_start" leaves them, so the blow follows on from
    // the leap without a jump in the pose.
    add("hit_down", 0.8f, false)
        .Keys("RightUpperArm", {{0, -170, 0, 0}, {0.5f, -30, 0, 0}, {1, 0, 0, 0}})
        .Keys("LeftUpperArm", {{0, -170, 0, 0}, {0.5f, -30, 0, 0}, {1, 0, 0, 0}});
    add("turn_right", 0.8f, false).Keys("Hips", {{0, 0, 0, 0}, {1, 0, 0, -25}});
    add("exercise_bicep", 1.6f, true)
        .Swing("LeftLowerArm", 0, -70, 60)
        .Swing("RightLowerArm", 0, -70, 60, 0.5f);
    add("exercise_weight", 2, true)
        .Swing("LeftUpperArm", 0, -120, 50)
        .Swing("RightUpperArm", 0, -120, 50)
        .Swing("LeftUpperLeg", 0, -30, 30, 0.25f)
        .Swing("RightUpperLeg", 0, -30, 30, 0.25f);
    add("stealth_takedown", 2.5f, false)
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {0.3f, -90, 0, -40}, {1, -60, 0, -40}})
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {0.3f, -90, 0, 40}, {1, -60, 0, 40}});
    // Has the same length as the hero's "stealth_takedown", so that the two can run in step. The
    // second hips key repeats 0 at 0.8, which keeps the victim upright until 2 s; only then does
    // the body tip to 80 degrees.
    add("stealth_victim", 2.5f, false)
        .Keys("Head", {{0, 0, 0, 0}, {0.4f, -30, 20, 0}, {1, -40, 0, 0}})
        .Keys("Hips", {{0, 0, 0, 0}, {0.8f, 0, 0, 0}, {1, 80, 0, 0}});
    // The second take-down: a choke hold from behind, the victim sinking to its knees.
    add("stealth_takedown2", 2.5f, false)
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {0.25f, -100, 0, -70}, {1, -90, 0, -70}})
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {0.25f, -100, 0, 60}, {1, -90, 0, 60}})
        .Keys("Spine", {{0, 0, 0, 0}, {0.5f, 15, 0, 0}, {1, 25, 0, 0}});
    // The thighs stay at 0 until 0.7 of the clip, 1.75 s, and fold to -90 in the time that is
    // left.
    add("stealth_victim2", 2.5f, false)
        .Keys("Head", {{0, 0, 0, 0}, {0.3f, 30, 0, 0}, {1, 40, 0, 0}})
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {0.3f, -120, 0, 20}, {1, -40, 0, 20}})
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {0.3f, -120, 0, -20}, {1, -40, 0, -20}})
        .Keys("LeftUpperLeg", {{0, 0, 0, 0}, {0.7f, 0, 0, 0}, {1, -90, 0, 0}})
        .Keys("RightUpperLeg", {{0, 0, 0, 0}, {0.7f, 0, 0, 0}, {1, -90, 0, 0}});
    add("throw", 0.9f, false).Keys("RightUpperArm", {{0, -150, 0, 0}, {0.5f, -60, 0, 0}, {1, 0, 0, 0}});
    add("hold", 1, true).Hold("RightUpperArm", -40, 0, 0).Hold("RightLowerArm", -70, 0, 0);
    add("cast", 1.2f, false)
        .Keys("RightUpperArm", {{0, 0, 0, 0}, {0.5f, -90, 0, 0}, {1, 0, 0, 0}})
        .Keys("LeftUpperArm", {{0, 0, 0, 0}, {0.5f, -90, 0, 0}, {1, 0, 0, 0}});
    add("area_cast", 1.2f, false)
        .Keys("RightUpperArm", {{0, 0, 0, -170}, {0.5f, 0, 0, -90}, {1, 0, 0, 0}})
        .Keys("LeftUpperArm", {{0, 0, 0, 170}, {0.5f, 0, 0, 90}, {1, 0, 0, 0}});
    add("clap", 0.5f, true)
        .Hold("RightUpperArm", -60, 0, 0)
        .Hold("LeftUpperArm", -60, 0, 0)
        .Swing("RightLowerArm", 1, 30, 30)
        .Swing("LeftLowerArm", 1, -30, 30);
    add("transform", 1.8f, false).Keys("Hips", {{0, 0, 0, 0}, {1, 0, 720, 0}});
    // The robot's transformation model (see RobotTransform below): the torso tips forward into the
    // front of the car and the legs back into its rear, the arms swing out and fold along the sides,
    // the head sinks into the bonnet. Offsets lower the pivots from hip height to the car's.
    const float kChange = 1.8f, kBack = 2.7f;
    // Describes the folding once and yields it in either direction, so the two changes cannot
    // drift apart. It writes into the pose it is given and returns that same pose.
    auto toCar = [](Pose& q, bool reverse) -> Pose& {
        // Mirrors a share of the clip for the way back: a key at 0.3 moves to 0.7.
        auto k = [&](float t) { return reverse ? 1 - t : t; };
        auto pos = [&](const std::string& bone, std::vector<std::array<float, 4>> keys) {
            json a = json::array();
            // Positions bypass Keys, so the scaling to seconds is done here. The key at 0.3 lands
            // at 0.54 s in the 1.8 s change and, mirrored, at 1.89 s in the 2.7 s one.
            for (auto& e : keys) a.push_back({k(e[0]) * q.length, e[1], e[2], e[3]});
            // Mirrored times run downwards; turning the list round puts them in rising order
            // again.
            if (reverse) std::reverse(a.begin(), a.end());
            q.bones[bone]["position"] = a;
        };
        auto rot = [&](const std::string& bone, std::vector<std::array<float, 4>> keys) {
            // Only mirrored, not scaled, because Keys multiplies by the length itself. Scaling
            // here as well would apply the length twice.
            for (auto& e : keys) e[0] = k(e[0]);
            if (reverse) std::reverse(keys.begin(), keys.end());
            q.Keys(bone, keys);
        };
        rot("Torso", {{0, 0, 0, 0}, {0.3f, 0, 0, 0}, {1, 90, 0, 0}});
        rot("LeftLeg", {{0, 0, 0, 0}, {0.4f, 20, 0, 0}, {1, 90, 0, 0}});
        rot("RightLeg", {{0, 0, 0, 0}, {0.4f, 20, 0, 0}, {1, 90, 0, 0}});
        rot("LeftArm", {{0, 0, 0, 0}, {0.3f, 0, 0, -70}, {0.8f, 0, 0, -40}, {1, 0, 0, 0}});
        rot("RightArm", {{0, 0, 0, 0}, {0.3f, 0, 0, 70}, {0.8f, 0, 0, 40}, {1, 0, 0, 0}});
        // One full turn on the way down. It ends at 360, which looks the same as 0, so "car_form"
        // needs no angle for the head.
        rot("Head", {{0, 0, 0, 0}, {0.5f, 0, 180, 0}, {1, 0, 360, 0}});
        // The torso first rises by 0.15, while it is still upright, and then drops to -0.45 as it
        // tips over.
        pos("Torso", {{0, 0, 0, 0}, {0.3f, 0, 0.15f, 0}, {1, 0, -0.45f, 0}});
        pos("LeftLeg", {{0, 0, 0, 0}, {0.4f, 0, 0.1f, 0}, {1, 0, -0.45f, 0}});
        pos("RightLeg", {{0, 0, 0, 0}, {0.4f, 0, 0.1f, 0}, {1, 0, -0.45f, 0}});
        pos("Head", {{0, 0, 0, 0}, {1, 0, -0.12f, 0}});
        return q;
    };
    // The reference from add is used up within the statement, before the following add can move
    // the vector's elements.
    toCar(add("robot_to_car", kChange, false), false);
    toCar(add("car_to_robot", kBack, false), true);
    // Repeats the last keys of the folding: 90 degrees, -0.45 for torso and legs and, below, -0.12
    // for the head. RobotTransform goes from the change to this pose with no blend time, so a
    // difference between them would show as a jerk.
    add("car_form", 1, true).Hold("Torso", 90, 0, 0).Hold("LeftLeg", 90, 0, 0).Hold("RightLeg", 90, 0, 0);
    for (const char* b : {"Torso", "LeftLeg", "RightLeg"})
        p.back().bones[b]["position"] = json::array({{0, 0, -0.45f, 0}});
    p.back().bones["Head"]["position"] = json::array({{0, 0, -0.12f, 0}});
    return p;
}

// ---- controllers -------------------------------------------------------------------------------

struct Controller {
    json params = json::array();
    json layers = json::array();
    // The layer that State and T write to. It is null until Layer has been called, so that call
    // comes first. It points into `layers`, which is why a Controller is handed on by reference: a
    // copy would still point into the original's array.
    json* layer = nullptr;
    void Param(const std::string& n, const char* type, float def = 0) {
        // The first declaration of a name wins; a later one is dropped, along with its type and
        // default.
        for (auto& p : params)
            if (p["name"] == n) return;
        json p = {{"name", n}, {"type", type}};
        // The default is written only when it differs from zero, as it does for "OnGround".
        if (def != 0) p["default"] = def;
        params.push_back(p);
    }
    void Floats(std::initializer_list<const char*> n) {
        for (auto* s : n) Param(s, "float");
    }
    void Bools(std::initializer_list<const char*> n) {
        for (auto* s : n) Param(s, "bool");
    }
    void Triggers(std::initializer_list<const char*> n) {
        for (auto* s : n) Param(s, "trigger");
    }
    // Appends a layer and makes it the current one, so the order of calls decides where states and
    // transitions end up. `def` is only a name: a state called that must still be added to the
    // layer.
    json& Layer(const std::string& name, const std::string& def, float weight = 1, bool ik = false) {
        layers.push_back({{"name", name},
                          {"defaultState", def},
                          {"weight", weight},
                          {"ikPass", ik},
                          {"states", json::array()},
                          {"transitions", json::array()}});
        // Taken anew after each append, because growing the array can move the layers already in
        // it.
        layer = &layers.back();
        return *layer;
    }
    json& State(const std::string& name, const std::string& pose, float length, bool loop,
                json extra = json::object()) {
        json s = {{"name", name}, {"length", length}, {"loop", loop}};
        // An empty pose leaves the entry out, as for states that get a blend through `extra` or
        // that rest in the model's own pose.
        if (!pose.empty()) s["pose"] = "poses/" + pose + ".json";
        // Copied last, so an entry of `extra` adds to the state or replaces a value set just
        // above. This is how blends, events, root velocity and a speed parameter get in.
        for (auto& [k, v] : extra.items()) s[k] = v;
        (*layer)["states"].push_back(s);
        return (*layer)["states"].back();
    }
    static json Cond(const std::string& p, const char* mode, float threshold = 0) {
        json c = {{"parameter", p}, {"mode", mode}};
        // "If" and "IfNot" ask whether a bool or trigger is set and need no number; the comparing
        // modes carry one, even when it is 0.
        if (std::string(mode) != "If" && std::string(mode) != "IfNot") c["threshold"] = threshold;
        return c;
    }
    void T(const std::string& from, const std::string& to, json conds, float duration = 0.15f,
           float exitTime = -1) {
        json t = {{"from", from}, {"to", to}, {"conditions", conds}, {"duration", duration}};
        // The default of -1 means no exit time, so the conditions alone decide. A value of 1.0
        // with an empty condition list means "leave once the clip has played through".
        if (exitTime >= 0) {
            t["hasExitTime"] = true;
            t["exitTime"] = exitTime;
        }
        (*layer)["transitions"].push_back(t);
    }
    // A state entered from on foot while a bool is on, and left when it goes off. (From on foot only:
    // two such bools on at once would otherwise hand the character back and forth every step.)
    std::vector<std::string> onFoot;
    void WhileBool(const std::string& state, const std::string& pose, float length, bool loop,
                   const std::string& b, const std::string& back) {
        State(state, pose, length, loop);
        // Adds one entry for each name in `onFoot`, so for the hero two, from "Grounded" and from
        // "Crouching". With an empty list the state would have no way in, hence Locomotion has to
        // run first.
        for (auto& from : onFoot) T(from, state, json::array({Cond(b, "If")}));
        T(state, back, json::array({Cond(b, "IfNot")}));
    }
    // A one-shot state fired by a trigger, returning when it has played.
    void OnTrigger(const std::string& state, const std::string& pose, float length, const std::string& trig,
                   const std::string& back, bool fromAny = true, json extra = json::object()) {
        State(state, pose, length, false, std::move(extra));
        // Entry from "Any" lets the trigger break into whatever is playing, unlike WhileBool,
        // which waits for an on-foot state.
        if (fromAny) T("Any", state, json::array({Cond(trig, "If")}), 0.1f);
        // An empty `back` adds no way out here. The state then stays until another transition
        // takes over, as "Right Turn" waits for "RightTurnOff".
        if (!back.empty()) T(state, back, json::array(), 0.15f, 1.0f);
    }
    json ToJson() const { return {{"parameters", params}, {"layers", layers}}; }
};

// On foot: "Grounded" blends idle, walk and run by "Forward" (and is the state the character mover
// checks before a jump), with crouching and airborne states beside it.
void Locomotion(Controller& c, const std::string& idle = "Grounded") {
    c.Floats({"Forward", "Turn", "Jump", "JumpLeg"});
    c.Bools({"Crouch"});
    // Starts as true; otherwise a character whose code has not yet written the value would go
    // straight to "Airborne".
    c.Param("OnGround", "bool", 1);
    // Read by the WhileBool calls that follow. "Airborne" is left out, so a bool set in mid-air
    // takes effect only after landing.
    c.onFoot = {idle, "Crouching"};
    // The state has no pose of its own, since the blend supplies it. A "Forward" of 0 is pure
    // idle, 0.5 pure walk and 1 pure run; 0.25 lies halfway between idle and walk.
    c.State(idle, "", 1, true,
            {{"blend",
              {{"parameter", "Forward"},
               {"motions", json::array({{{"threshold", 0}, {"pose", "poses/idle.json"}, {"length", 3}},
                                        {{"threshold", 0.5},
                                         {"pose", "poses/walk.json"},
                                         {"length", 1},
                                         {"rootVelocity", {0, 0, 1.5}}},
                                        {{"threshold", 1},
                                         {"pose", "poses/run.json"},
                                         {"length", 0.6},
                                         {"rootVelocity", {0, 0, 5}}}})}}}});
    c.State("Crouching", "crouch", 1, true, {{"rootVelocity", {0, 0, 0.8}}, {"speedParameter", "Forward"}});
    c.State("Airborne", "airborne", 1, true);
    c.T(idle, "Crouching", json::array({Controller::Cond("Crouch", "If")}), 0.2f);
    c.T("Crouching", idle, json::array({Controller::Cond("Crouch", "IfNot")}), 0.2f);
    for (const char* s : {"Crouching"})
        c.T(s, "Airborne", json::array({Controller::Cond("OnGround", "IfNot")}), 0.1f);
    c.T(idle, "Airborne", json::array({Controller::Cond("OnGround", "IfNot")}), 0.1f);
    // Landing leads back to the standing state even while "Crouch" is on; the transition above
    // then takes the character on to "Crouching".
    c.T("Airborne", idle, json::array({Controller::Cond("OnGround", "If")}), 0.1f);
}

// The get-in phases of a vehicle, driven by a float status: phase i + 1 follows phase i when the status
// reaches i + 1; the first phase is played by name. Clearing the bool leaves for on foot.
void Phases(Controller& c, const std::string& status, const std::vector<std::array<std::string, 3>>& phases,
            const std::string& exitBool, const std::string& back) {
    for (size_t i = 0; i < phases.size(); ++i) {
        bool loop = phases[i][2] == "loop";
        c.State(phases[i][0], phases[i][1], 1.2f, loop);
        // The first phase gets no transition in, as it is played by name. For the bike, a
        // "BikeStatus" of 2 leads from "Drive Bike" to "Bike Sit" and 3 on to "Bike Getting Off".
        // Skipping a value leaves the character where it is, because a phase answers only to the
        // next number.
        if (i > 0)
            c.T(phases[i - 1][0], phases[i][0],
                json::array({Controller::Cond(status, "Equals", static_cast<float>(i + 1))}), 0.0f);
    }
    // The first phase has this way out too, so the bool has to be on before that phase is played;
    // with the bool off it would leave for on foot at once.
    for (auto& ph : phases) c.T(ph[0], back, json::array({Controller::Cond(exitBool, "IfNot")}), 0.2f);
}

// The two variants of a take-down clip (pose and pose + "2") by "Stealth Blend" 0 and 1.
json TakeDownBlend(const std::string& pose) {
    // The hero's and the victim's states both use this, each with its own clips. The same "Stealth
    // Blend" must be set on both, or the two bodies play different variants.
    return {{"parameter", "Stealth Blend"},
            {"motions",
             json::array({{{"threshold", 0}, {"pose", "poses/" + pose + ".json"}, {"length", 2.5}},
                          {{"threshold", 1}, {"pose", "poses/" + pose + "2.json"}, {"length", 2.5}}})}};
}

json Hero() {
    Controller c;
    // The last argument turns on the layer's IK pass. All calls down to the second Layer call
    // write into this layer.
    c.Layer("Base Layer", "Grounded", 1, true);
    Locomotion(c);
    c.Floats({"Stealth Blend", "WallForward", "WallTurn", "CarStatus", "BikeStatus"});
    c.Bools({"isReloading",  "isDance",   "isPistol",          "isShooting", "isSMpistol",
             "isSMGun",      "isRunFast", "IsMiniGunShooting", "exbicep",    "exweight",
             "exrunning",    "isPunch",   "isPunch2",          "isKick",     "isKick2",
             "isSwimming",   "DriveCar",  "DriveBike",         "BikeHit",    "hitGround",
             "IsMiniGunFire"});
    c.Triggers({"RopeThrow",
                "FlyHeroIdle",
                "Fly",
                "IdleOnWall",
                "IsGrounding",
                "Stealth",
                "RightTurn",
                "RightTurnOff",
                "Land",
                "Idle",
                "Run",
                "RoofClimb",
                "MoveUp",
                "StartJump",
                "EndJump",
                "GetHit",
                "HitDown",
                "CharToCar",
                "IsMiniGunReload",
                "ThrowBall",
                "BaseBallIdle",
                "IsThrowMagicBall",
                "IsThrowMagicLaser",
                "IsAreaMagicAttack_1",
                "IsAreaMagicAttack_2"});
    // The WhileBool states have no links among themselves. Going from "Pistol" to "Reloading", for
    // example, takes "isPistol" going off, a return to "Grounded" and then entry by "isReloading".
    c.WhileBool("Punch", "punch", 0.7f, false, "isPunch", "Grounded");
    c.WhileBool("Punch2", "punch2", 0.7f, false, "isPunch2", "Grounded");
    c.WhileBool("Kick", "kick", 0.9f, false, "isKick", "Grounded");
    c.WhileBool("Kick2", "kick2", 0.9f, false, "isKick2", "Grounded");
    c.WhileBool("Pistol", "aim_pistol", 1, true, "isPistol", "Grounded");
    c.WhileBool("Shooting", "aim_rifle", 1, true, "isShooting", "Grounded");
    c.WhileBool("SMPistol", "aim_pistol", 1, true, "isSMpistol", "Grounded");
    c.WhileBool("SMGun", "aim_rifle", 1, true, "isSMGun", "Grounded");
    c.WhileBool("MiniGun Shooting", "aim_rifle", 1, true, "IsMiniGunShooting", "Grounded");
    c.WhileBool("MiniGun Fire", "aim_rifle", 0.2f, true, "IsMiniGunFire", "Grounded");
    c.OnTrigger("MiniGun Reload", "reload", 2.2f, "IsMiniGunReload", "Grounded");
    c.WhileBool("Reloading", "reload", 2.2f, false, "isReloading", "Grounded");
    c.WhileBool("Dance", "dance", 1.2f, true, "isDance", "Grounded");
    c.WhileBool("Exercise Bicep", "exercise_bicep", 1.6f, true, "exbicep", "Grounded");
    c.WhileBool("Exercise Weight", "exercise_weight", 2, true, "exweight", "Grounded");
    c.WhileBool("Exercise Running", "run", 0.6f, true, "exrunning", "Grounded");
    c.WhileBool("Swimming", "swim", 1.4f, true, "isSwimming", "Grounded");
    // Rope, flight and walls.
    c.OnTrigger("Rope Throw", "rope_throw", 0.8f, "RopeThrow", "");
    // Loops with no way out of its own; it is left through the "Any" transitions, such as the one
    // fired by "IsGrounding".
    c.State("Fly", "fly", 1, true);
    c.T("Any", "Fly", json::array({Controller::Cond("Fly", "If")}), 0.1f);
    c.State("Fly Idle", "fly", 1, true);
    c.T("Any", "Fly Idle", json::array({Controller::Cond("FlyHeroIdle", "If")}), 0.1f);
    c.State("Wall Idle", "wall_idle", 1.5f, true);
    c.T("Any", "Wall Idle", json::array({Controller::Cond("IdleOnWall", "If")}), 0.1f);
    c.State("Wall Climb", "climb", 1, true, {{"speedParameter", "WallForward"}});
    // The conditions of one transition must all hold, so climbing up and climbing down need a
    // transition each to mean "either".
    c.T("Wall Idle", "Wall Climb", json::array({Controller::Cond("WallForward", "Greater", 0.1f)}), 0.1f);
    c.T("Wall Idle", "Wall Climb", json::array({Controller::Cond("WallForward", "Less", -0.1f)}), 0.1f);
    // Here both conditions together mean "between -0.1 and 0.1": at 0.05 the climb stops. At
    // exactly 0.1 neither direction fires and the current state stays, so the value cannot make
    // the two flip back and forth.
    c.T("Wall Climb", "Wall Idle",
        json::array({Controller::Cond("WallForward", "Less", 0.1f),
                     Controller::Cond("WallForward", "Greater", -0.1f)}),
        0.1f);
    c.OnTrigger("Roof Climb", "roof_climb", 1.2f, "RoofClimb", "Grounded");
    // Returns to the wall and not to the ground, as "Get Hit" does below, since the hero is still
    // hanging there afterwards.
    c.OnTrigger("Move Up", "climb", 1, "MoveUp", "Wall Idle");
    // No return state: the hero keeps the raised arms of the clip's end until another trigger,
    // such as "EndJump" or "HitDown", takes over.
    c.OnTrigger("Start Jump", "jump_start", 0.65f, "StartJump", "");
    // The landing's blast as the feet touch down, the slam's at the fist's impact.
    c.OnTrigger("End Jump", "land", 0.5f, "EndJump", "Grounded", true,
                {{"events", json::array({{{"function", "JumpEffect"}, {"time", 0.1}}})}});
    c.OnTrigger("Get Hit", "get_hit", 0.6f, "GetHit", "Wall Idle");
    c.OnTrigger("Hit Down", "hit_down", 0.8f, "HitDown", "Grounded", true,
                {{"events", json::array({{{"function", "HitDownEffect"}, {"time", 0.55}}})}});
    c.T("Any", "Grounded", json::array({Controller::Cond("IsGrounding", "If")}), 0.15f);
    // Stunts.
    c.OnTrigger("Right Turn", "turn_right", 0.8f, "RightTurn", "");
    c.T("Right Turn", "Grounded", json::array({Controller::Cond("RightTurnOff", "If")}), 0.2f);
    c.OnTrigger("Land", "land", 0.5f, "Land", "Grounded");
    c.T("Any", "Grounded", json::array({Controller::Cond("Idle", "If")}), 0.2f);
    c.State("Run", "run", 0.6f, true, {{"rootVelocity", {0, 0, 5}}});
    c.T("Any", "Run", json::array({Controller::Cond("Run", "If")}), 0.2f);
    // Take-down, transformation, ball throw and magic.
    // The take-down: "Stealth Blend" picks the variant (the hold point of the victim on the hero's
    // body), and the end of the animation ends the take-down.
    c.State("Stealth", "", 2.5f, false,
            {{"blend", TakeDownBlend("stealth_takedown")},
             {"events", json::array({{{"function", "EndOFStealth"}, {"time", 1.0}}})}});
    c.T("Any", "Stealth", json::array({Controller::Cond("Stealth", "If")}), 0.1f);
    // No condition, only the exit time, so the hero is back on foot once the clip has played
    // through.
    c.T("Stealth", "Grounded", json::array(), 0.15f, 1.0f);
    c.OnTrigger("Char To Car", "transform", 1.8f, "CharToCar", "Grounded");
    c.OnTrigger("Throw Ball", "throw", 0.9f, "ThrowBall", "Grounded");
    c.OnTrigger("Throw Magic Ball", "cast", 1.2f, "IsThrowMagicBall", "Grounded");
    c.OnTrigger("Throw Magic Laser", "cast", 1.2f, "IsThrowMagicLaser", "Grounded");
    c.OnTrigger("Area Magic Attack 1", "area_cast", 1.2f, "IsAreaMagicAttack_1", "Grounded");
    c.OnTrigger("Area Magic Attack 2", "area_cast", 1.2f, "IsAreaMagicAttack_2", "Grounded");
    // Vehicles: "Drive Car" is played by name; "CarStatus" walks through the phases.
    Phases(c, "CarStatus",
           {{"Drive Car", "car_open_door", ""},
            {"Car In", "car_get_in", ""},
            {"Car Roll Door", "car_close_door", ""},
            {"Car Sit", "sit", "loop"},
            {"Car Out", "car_get_out", ""},
            {"Car Close Door", "car_close_door", ""}},
           "DriveCar", "Grounded");
    // The door shut, the radio comes on: the hero's get-in behaviour picks the next in-car track.
    for (auto& st : (*c.layer)["states"])
        if (st["name"] == "Car Roll Door")
            st["events"] = json::array({{{"function", "incarSoundPlay"}, {"time", 0.95}}});
    // The order of the rows is the numbering of "BikeStatus", so a row put in between shifts the
    // number of those after it.
    Phases(c, "BikeStatus",
           {{"Drive Bike", "bike_get_on", ""},
            {"Bike Sit", "ride", "loop"},
            {"Bike Getting Off", "bike_get_off", ""}},
           "DriveBike", "Grounded");
    c.State("Bike Fall", "fall", 1.5f, false);
    c.T("Any", "Bike Fall", json::array({Controller::Cond("BikeHit", "If")}), 0.1f);
    c.T("Bike Fall", "Grounded", json::array({Controller::Cond("hitGround", "If")}), 0.3f);
    // Layer 1: the holding pose of the ball game.
    c.Layer("Holding", "Empty", 0);
    c.State("Empty", "", 1, true);
    c.State("Hold", "hold", 1, true);
    c.T("Any", "Hold", json::array({Controller::Cond("BaseBallIdle", "If")}), 0.1f);
    // "ThrowBall" also fires "Throw Ball" in the base layer, so one trigger both plays the throw
    // and lets go of the holding pose.
    c.T("Hold", "Empty", json::array({Controller::Cond("ThrowBall", "If")}), 0.1f);
    return c.ToJson();
}

json Pedestrian() {
    Controller c;
    c.Layer("Base Layer", "Grounded", 1, true);
    Locomotion(c);
    c.Floats({"Walk", "Dance", "Stealth Blend", "Blend"});
    c.Bools({"walkInAttack", "isShooter", "StartFight", "weaponOn", "onGameOver", "isDance", "isRun",
             "isAttack", "RunOnfire", "die", "clap"});
    c.Triggers({"Stealth", "IsReload", "BackHit"});
    c.WhileBool("Running", "run", 0.6f, true, "isRun", "Grounded");
    c.WhileBool("Dancing", "dance", 1.2f, true, "isDance", "Grounded");
    c.WhileBool("Attack", "punch", 0.8f, true, "isAttack", "Grounded");
    c.WhileBool("Walk In Attack", "walk", 1, true, "walkInAttack", "Grounded");
    c.WhileBool("Shooter", "aim_rifle", 1, true, "isShooter", "Grounded");
    c.WhileBool("Start Fight", "aim_pistol", 1, true, "StartFight", "Grounded");
    c.WhileBool("Weapon On", "hold", 1, true, "weaponOn", "Grounded");
    c.WhileBool("Run On Fire", "run", 0.5f, true, "RunOnfire", "Grounded");
    c.WhileBool("Game Over", "dance", 1.2f, true, "onGameOver", "Grounded");
    c.WhileBool("Clap", "clap", 0.5f, true, "clap", "Grounded");
    // A single pass with no transition back, so the body keeps the pose in which the clip ends.
    c.State("Die", "die", 1.8f, false);
    c.T("Any", "Die", json::array({Controller::Cond("die", "If")}), 0.1f);
    // Held by the hero in a take-down, in the variant of the hero's "Stealth Blend"; it stays down.
    c.State("Stealth", "", 2.5f, false, {{"blend", TakeDownBlend("stealth_victim")}});
    c.T("Any", "Stealth", json::array({Controller::Cond("Stealth", "If")}), 0.1f);
    // Goes back to "Shooter" and not to "Grounded". If "isShooter" has gone off in the meantime,
    // that state's own exit leads on to "Grounded".
    c.OnTrigger("Reload", "reload", 2.2f, "IsReload", "Shooter");
    c.OnTrigger("Back Hit", "get_hit", 0.6f, "BackHit", "Grounded");
    return c.ToJson();
}

json Rider() {
    Controller c;
    c.Layer("Base Layer", "Ride", 1, true);
    c.Floats({"Forward", "Turn"});
    c.Bools({"BikeHit", "hitGround", "die"});
    c.State("Ride", "ride", 1, true);
    // No transition leads here, so it is reached only when played by name.
    c.State("Drive", "sit", 1, true);
    c.State("Fall", "fall", 1.5f, false);
    c.State("Die", "die", 1.8f, false);
    c.T("Any", "Fall", json::array({Controller::Cond("BikeHit", "If")}), 0.1f);
    // A fall ends in "Die" once "hitGround" is on; the "die" bool below leads there directly from
    // any state.
    c.T("Fall", "Die", json::array({Controller::Cond("hitGround", "If")}), 0.2f);
    c.T("Any", "Die", json::array({Controller::Cond("die", "If")}), 0.1f);
    return c.ToJson();
}

json Passenger() {
    Controller c;
    c.Layer("Base Layer", "Idle", 1, true);
    c.Floats({"Forward", "Turn", "CarStatus"});
    c.Bools({"walk"});
    c.State("Idle", "idle", 3, true);
    c.State("Walk", "walk", 1, true, {{"rootVelocity", {0, 0, 1.4}}});
    c.T("Idle", "Walk", json::array({Controller::Cond("walk", "If")}), 0.2f);
    c.T("Walk", "Idle", json::array({Controller::Cond("walk", "IfNot")}), 0.2f);
    // Phases 1..6 of getting into and out of a taxi.
    const char* names[6][2] = {{"Open Door", "car_open_door"},  {"In Car", "car_get_in"},
                               {"Roll Door", "car_close_door"}, {"Sit", "sit"},
                               {"Out Car", "car_get_out"},      {"Close Door", "car_close_door"}};
    // A "CarStatus" of 1 opens the door, 2 gets in, 3 shuts the door, 4 sits, and 5 and 6 get out
    // and shut it again. Only index 3, "Sit", loops, because the ride can last any time.
    for (int i = 0; i < 6; ++i) {
        c.State(names[i][0], names[i][1], 1.2f, i == 3);
        auto cond = json::array({Controller::Cond("CarStatus", "Equals", static_cast<float>(i + 1))});
        // The first phase can begin standing or walking and so gets two ways in; the others follow
        // only the phase before them.
        if (i == 0) {
            c.T("Idle", names[0][0], cond, 0.0f);
            c.T("Walk", names[0][0], cond, 0.0f);
        } else {
            c.T(names[i - 1][0], names[i][0], cond, 0.0f);
        }
    }
    c.State("Walk Away", "walk", 1, true, {{"rootVelocity", {0, 0, 1.4}}});
    // No status value is needed: the passenger walks off as soon as the door has been shut, and
    // from "Walk Away" no transition leads back.
    c.T("Close Door", "Walk Away", json::array(), 0.2f, 1.0f);
    return c.ToJson();
}

// The robot's transformation model: "Robot" (standing, its rest pose) and "Car" (folded), with the
// changes between them fired by the triggers "robot to car" and "car to robot". The three files differ
// in the state they start in: the display model stands as a robot, the model shown while the robot
// turns into its car starts that change, and the one shown while the car turns back starts that one.
json RobotTransform(const std::string& start) {
    // `start` goes in as the default state without a check, so it must be spelled exactly like one
    // of the four states below.
    Controller c;
    c.Layer("Base Layer", start, 1, false);
    c.Triggers({"robot to car", "car to robot"});
    c.State("Robot", "", 1, true);
    // The lengths here and in "Car To Robot" repeat kChange and kBack in Poses() and have to be
    // changed together with them.
    c.State("Robot To Car", "robot_to_car", 1.8f, false);
    c.State("Car", "car_form", 1, true);
    c.State("Car To Robot", "car_to_robot", 2.7f, false);
    c.T("Any", "Robot To Car", json::array({Controller::Cond("robot to car", "If")}), 0.1f);
    c.T("Any", "Car To Robot", json::array({Controller::Cond("car to robot", "If")}), 0.1f);
    // No blend time is needed, since the change ends in the very pose that "Car" holds.
    c.T("Robot To Car", "Car", json::array(), 0.0f, 1.0f);
    c.T("Car To Robot", "Robot", json::array(), 0.0f, 1.0f);
    return c.ToJson();
}

// A banknote of the success counter: one pass of its flight, whose last event removes it
// (DestroyMoneyItem.DestroyItem) just before its motion would leave it faded out and switched off.
json MoneyNote() {
    Controller c;
    c.Layer("Base Layer", "Fly", 1, false);
    // Has no pose, so it moves no bones: the state serves as a clock for the event.
    c.State("Fly", "", 1.05f, false,
            {{"events", json::array({{{"function", "DestroyItem"}, {"time", 0.95}}})}});
    return c.ToJson();
}

}  // namespace

int main(int argc, char** argv) {
    // The folder is the one argument. The exit code is 2 for a wrong call and 1 when an exception
    // stops the run.
    if (argc != 2) {
        std::fprintf(stderr, "usage: animgen <content dir>\n");
        return 2;
    }
    // Has to be set before the first WriteFile, which puts it in front of its paths.
    g_root = argv[1];
    try {
        for (auto& p : Poses()) WriteFile(fs::path("poses") / (p.name + ".json"), p.ToJson());
        WriteFile("controllers/hero.json", Hero());
        WriteFile("controllers/pedestrian.json", Pedestrian());
        WriteFile("controllers/rider.json", Rider());
        WriteFile("controllers/passenger.json", Passenger());
        WriteFile("controllers/robot_transform.json", RobotTransform("Robot"));
        // The same states and transitions as in the file before; only the default state differs.
        WriteFile("controllers/robot_to_car.json", RobotTransform("Robot To Car"));
        WriteFile("controllers/car_to_robot.json", RobotTransform("Car To Robot"));
        // The clip names come from the same "plate_path_" numbering that the controller written
        // next puts into its motions, so the two stay in step.
        for (auto& [name, clip] : PlateFlightPaths()) WriteFile(fs::path("poses") / (name + ".json"), clip);
        WriteFile("controllers/plate_flight.json", PlateFlightController());
        WriteFile("controllers/money_note.json", MoneyNote());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "animgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
