/*
 * Reads pose clips from JSON and samples their tracks at a given time. At program start a static
 * object registers the loader, which parses a file and passes the object to FromJson. FromJson
 * corrects bad values as it goes and keeps a track only when at least one of its key lists has
 * keys. The sampling methods rely on that work: keys are sorted by time and length is above 0.
 */
#include "platform/anim/PoseClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/ContentCheck.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(PoseClip)

namespace {

// Appends to out as it reads, so on false the list may be half filled and the caller must drop it.
// An empty array is valid and leaves out empty.
bool ParseKeys(const nlohmann::json& j, std::vector<PoseClip::Key>& out) {
    if (!j.is_array()) return false;
    for (auto& k : j) {
        if (!k.is_array() || k.size() != 4) return false;
        float v[4];
        for (int i = 0; i < 4; ++i)
            if (!JsonFloat(k[i], v[i])) return false;
        out.push_back({v[0], {v[1], v[2], v[3]}});
    }
    // Sample's binary search needs the keys in time order. The sort is stable, so keys sharing a
    // time keep their file order and make a jump: before that time the first of them is the
    // target, from it on the last one holds.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return true;
}

// Finds the pair of keys around t and the blend between them.
template <class F>
auto Sample(const std::vector<PoseClip::Key>& keys, float t, F&& blend) {
    // Needs at least one key; both callers return early on an empty list. These two exits also
    // leave t strictly inside the range, so hi below is neither the first key nor the end and hi -
    // 1 exists.
    if (t <= keys.front().time) return blend(keys.front().value, keys.front().value, 0.0f);
    if (t >= keys.back().time) return blend(keys.back().value, keys.back().value, 0.0f);
    auto hi = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const PoseClip::Key& k) { return v < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    // With keys at 0 and 0.5 and t = 0.125, u is 0.25.
    float u = span > 0 ? (t - lo->time) / span : 0.0f;
    return blend(lo->value, hi->value, u);
}

// The file as content names it ("poses/hero_walk.json"), for error lines.
std::string ContentName(const std::filesystem::path& file) {
    std::error_code ec;
    auto relative = std::filesystem::relative(file, Assets::contentRoot(), ec);
    // A file outside the content root gives a path that climbs with "..", so the bare file name is
    // used instead.
    if (ec || relative.empty() || *relative.begin() == "..") return file.filename().string();
    return relative.generic_string();
}

struct LoaderRegistration {
    LoaderRegistration() {
        ContentCheck::AddFileCheck([] { ContentCheck::LoadEveryAsset("poses", PoseClip::StaticType()); });
        Assets::RegisterLoader(
            PoseClip::StaticType(),
            [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<Asset> {
                nlohmann::json j;
                if (!ReadJsonFile(file, j, error)) return nullptr;
                if (!j.is_object()) {
                    error = "not a valid pose clip (JSON object expected)";
                    return nullptr;
                }
                return PoseClip::FromJson(j, ContentName(file));
            });
    }
};
const LoaderRegistration registration;

}  // namespace

std::unique_ptr<PoseClip> PoseClip::FromJson(const nlohmann::json& j, const std::string& where) {
    auto clip = std::make_unique<PoseClip>();
    // Values of the wrong kind are reported with their place, like scene fields; the default is used.
    const DataReader reader(where, "");
    clip->length = reader.Float(j, "length", 1.0f);
    // Written as a negation so that NaN is caught too. Looping clips take fmod by length, which
    // has no usable result for 0.
    if (!(clip->length > 0)) {
        Debug::LogError("pose clip '", where, "': length must be above 0; 1 is used");
        clip->length = 1;
    }
    clip->loop = reader.Bool(j, "loop", true);
    auto bones = j.find("bones");
    if (bones != j.end() && !bones->is_object())
        reader.Problem("bones", "wrong kind of value: expected an object of bones");
    if (bones != j.end() && bones->is_object()) {
        for (auto& [name, bj] : bones->items()) {
            if (!bj.is_object()) {
                reader.Problem("bones." + name,
                               "wrong kind of value: expected {\"rotation\": keys, \"position\": keys}");
                continue;
            }
            Track t;
            t.bone = name;
            bool ok = true;
            // ParseKeys stands before "&& ok" so that it runs whatever came before; a bone with
            // two bad lists still gets one error line.
            if (auto r = bj.find("rotation"); r != bj.end()) ok = ParseKeys(*r, t.rotation) && ok;
            if (auto p = bj.find("position"); p != bj.end()) ok = ParseKeys(*p, t.position) && ok;
            if (!ok) {
                Debug::LogError("pose clip '", where, "': bone '", name,
                                "' has malformed keys ([time, x, y, z] expected); skipped");
                continue;
            }
            if (t.rotation.empty() && t.position.empty()) continue;
            clip->tracks.push_back(std::move(t));
        }
    }
    return clip;
}

Quaternion PoseClip::SampleRotation(const Track& track, float t) const {
    if (track.rotation.empty()) return Quaternion::identity();
    // The inner fmod keeps the sign of t, so length is added and the remainder taken again: with
    // length 1, t = -0.25 gives -0.25, then 0.75. A t equal to length wraps to 0.
    if (loop) t = std::fmod(std::fmod(t, length) + length, length);
    return Sample(track.rotation, t, [](const Vector3& a, const Vector3& b, float u) {
        return Quaternion::Slerp(Quaternion::Euler(a), Quaternion::Euler(b), u);
    });
}

Vector3 PoseClip::SamplePosition(const Track& track, float t) const {
    if (track.position.empty()) return Vector3::zero();
    if (loop) t = std::fmod(std::fmod(t, length) + length, length);
    return Sample(track.position, t,
                  [](const Vector3& a, const Vector3& b, float u) { return Vector3::Lerp(a, b, u); });
}
