#pragma once
// A pose clip: keyframed rotations and offsets of named bones, read from content/poses/<name>.json:
//
// { "length": 1.0, "loop": true,
//   "bones": { "LeftUpperArm": { "rotation": [[0, 30, 0, 0], [0.5, -30, 0, 0], [1, 30, 0, 0]],
//                                "position": [[0, 0, 0, 0], [0.5, 0, 0.05, 0]] } } }
//
// Keys are [time in seconds, x, y, z]: rotations are Euler degrees and offsets are units, both
// relative to the bone's rest pose (its local pose when the animator first saw it), so one clip fits
// characters of different proportions. Values between keys are interpolated linearly (rotations by
// slerp); before the first key and after the last the end key holds. A bone key is a path below
// the animator's object ("Hips/Spine") or a bare object name found anywhere below it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/math/Math.h"

class PoseClip : public Asset {
    GP_OBJECT(PoseClip, Asset)
public:
    struct Key {
        float time;
        Vector3 value;
    };
    struct Track {
        std::string bone;
        std::vector<Key> rotation;  // Euler degrees
        std::vector<Key> position;  // offset from rest
    };
    float length = 1.0f;
    bool loop = true;
    std::vector<Track> tracks;

    static std::unique_ptr<PoseClip> FromJson(const nlohmann::json& j, const std::string& where);
    // The value of a track at time t seconds (wrapped for looping clips, held otherwise).
    Quaternion SampleRotation(const Track& track, float t) const;
    Vector3 SamplePosition(const Track& track, float t) const;
};
