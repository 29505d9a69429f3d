/*
 * Turns a scene's JSON into navmesh triangles and settings, and supplies the mesh made from them,
 * out of a disk cache when possible. Collect resolves the hierarchy and emits collider or renderer
 * shapes; ForScene checks that they fit, names the cache file by a hash of scene and settings,
 * then loads the mesh or builds and stores it. Install hooks ForScene into background scene
 * loading, whose results wait in g_prepared under g_mutex until TakePrepared removes them. The
 * content check runs only Collect and the size test.
 */
#include "platform/nav/NavSceneBuilder.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/Assets.h"
#include "platform/core/ContentCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Matrix4x4.h"
#include "platform/nav/NavSystem.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Guards g_prepared, which the background step fills and TakePrepared empties.
std::mutex g_mutex;
// Keyed by scene path. A null value is a finished result too: the scene was handled and has no
// navmesh.
std::map<std::string, std::shared_ptr<NavMeshData>> g_prepared;
// Counts calls of Build, including those that return null; meshes loaded from the cache do not
// count.
std::atomic<int> g_builds{0};

// Beyond this many metres from the origin (or this large) a value is refused: a navmesh holds at
// most 16,384 tiles of 32 m, and one absurd size must not make Recast allocate for it.
constexpr float kMaxExtent = 100000.0f;

// The scene loader reads the same file and reports every value of the wrong kind; the navmesh
// reports only the ranges it needs beyond the loader's, and uses the default for both.
constexpr const char* kNote = "the navmesh uses the default";

// What an object passes down to its children, filled in by resolve in Collect once its parent is
// done.
struct Node {
    bool resolved = false, dynamic = false;
    Matrix4x4 world;
    int area = 0;
    bool ignore = false;
};

// Returns the first component of the type, or null. "type" is compared as json, so a value that is
// not a string just fails to match instead of throwing. "enabled" is not looked at here.
const json* FindComponent(const json& obj, const char* type) {
    auto cs = obj.find("components");
    if (cs == obj.end() || !cs->is_array()) return nullptr;
    for (auto& c : *cs)
        if (c.is_object() && c.value("type", json()) == type) return &c;
    return nullptr;
}

// Appends world-space triangles to the caller's geometry. The matrix is applied to each local
// point, so non-uniform scale and inherited shear reach the mesh.
struct Shapes {
    NavMeshGeometry& out;
    void Box(const Matrix4x4& m, const Vector3& c, const Vector3& size, int area) {
        Vector3 corners[8];
        // The bits of i choose the side on x, y and z, the order AddBox expects: i = 5 (binary
        // 101) is the corner at +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            Vector3 l{c.x + ((i & 1) ? 0.5f : -0.5f) * size.x, c.y + ((i & 2) ? 0.5f : -0.5f) * size.y,
                      c.z + ((i & 4) ? 0.5f : -0.5f) * size.z};
            corners[i] = m.MultiplyPoint3x4(l);
        }
        out.AddBox(corners, area);
    }
    // A prism of `sides` around the local axis `axis` (0 x, 1 y, 2 z): cylinders and, closed with
    // flat ends, the footprint of spheres and capsules (their curved ends add nothing walkable).
    void Prism(const Matrix4x4& m, const Vector3& c, float radius, float length, int axis, int area) {
        // With 12 sides the middle of a flat face lies at cos(15°), about 0.966 of the radius:
        // 0.483 for a radius of 0.5.
        const int sides = 12;
        auto local = [&](float a, float h) {
            float u = radius * std::cos(a), v = radius * std::sin(a);
            Vector3 p = axis == 0 ? Vector3(h, u, v) : axis == 1 ? Vector3(u, h, v) : Vector3(u, v, h);
            return m.MultiplyPoint3x4(c + p);
        };
        Vector3 top = m.MultiplyPoint3x4(c + (axis == 0   ? Vector3(length / 2, 0, 0)
                                              : axis == 1 ? Vector3(0, length / 2, 0)
                                                          : Vector3(0, 0, length / 2)));
        Vector3 bottom = m.MultiplyPoint3x4(c - (axis == 0   ? Vector3(length / 2, 0, 0)
                                                 : axis == 1 ? Vector3(0, length / 2, 0)
                                                             : Vector3(0, 0, length / 2)));
        Vector3 mid = (top + bottom) * 0.5f;
        // Swaps two corners when the triangle faces inward. The test is made after the transform,
        // so it also corrects the winding that a mirroring scale or another axis reverses; Recast
        // takes a triangle's facing from its winding.
        auto tri = [&](Vector3 a, Vector3 b, Vector3 d, const Vector3& outward) {
            if (Vector3::Dot(Vector3::Cross(b - a, d - a), outward) < 0) std::swap(b, d);
            out.AddTriangle(a, b, d, area);
        };
        // Each step adds two wall triangles and one for each end, 48 in all.
        for (int i = 0; i < sides; ++i) {
            float a0 = 6.2831853f * i / sides, a1 = 6.2831853f * (i + 1) / sides;
            Vector3 t0 = local(a0, length / 2), t1 = local(a1, length / 2);
            Vector3 b0 = local(a0, -length / 2), b1 = local(a1, -length / 2);
            Vector3 side = ((t0 + t1 + b0 + b1) * 0.25f) - mid;
            tri(t0, t1, b1, side);
            tri(t0, b1, b0, side);
            tri(top, t0, t1, top - mid);
            tri(bottom, b0, b1, bottom - mid);
        }
    }
    void Plane(const Matrix4x4& m, float half, bool quad, int area) {
        // A plane lies in x-z facing up (10 x 10); a quad lies in x-y facing -z (1 x 1).
        auto p = [&](float a, float b) {
            return m.MultiplyPoint3x4(quad ? Vector3(a, b, 0) : Vector3(a, 0, b));
        };
        Vector3 a = p(-half, -half), b = p(-half, half), c = p(half, half), d = p(half, -half);
        Vector3 normal = m.MultiplyVector(quad ? Vector3(0, 0, -1) : Vector3(0, 1, 0));
        // b and d are the corners off the shared diagonal a-c, so one swap reverses both
        // triangles.
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), normal) < 0) std::swap(b, d);
        out.AddTriangle(a, b, c, area);
        out.AddTriangle(a, c, d, area);
    }
    // False for a name that is not a primitive, with nothing added. Collect warns about that for
    // colliders and passes over it for renderers.
    bool Primitive(const Matrix4x4& m, const std::string& mesh, int area) {
        if (mesh == "Cube")
            Box(m, {}, {1, 1, 1}, area);
        else if (mesh == "Plane")
            Plane(m, 5, false, area);
        else if (mesh == "Quad")
            Plane(m, 0.5f, true, area);
        else if (mesh == "Cylinder" || mesh == "Capsule")
            Prism(m, {}, 0.5f, 2, 1, area);
        else if (mesh == "Sphere")
            Prism(m, {}, 0.5f, 1, 1, area);
        else
            return false;
        return true;
    }
};

}  // namespace

void NavSceneBuilder::Collect(const json& scene, NavMeshGeometry& out, NavMeshBuildSettings& settings,
                              const std::string& where) {
    auto objs = scene.find("objects");
    if (objs == scene.end() || !objs->is_array()) return;
    const json& objects = *objs;
    auto reader = [&](size_t i, const std::string& type) {
        std::string place = "object '" + FileObjectId(objects, i) + "'";
        if (!type.empty()) place += ", component " + type;
        return DataReader(where, place, kNote, DataReader::KindsReported);
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].is_object()) continue;
        // The value so far is given as the default for each field, so if several objects carry a
        // surface, a later one starts from what the earlier ones set.
        if (auto* s = FindComponent(objects[i], "NavMeshSurface")) {
            DataReader r = reader(i, "NavMeshSurface");
            settings.agentRadius = r.Float(*s, "agentRadius", settings.agentRadius, 0, 100);
            settings.agentHeight = r.Float(*s, "agentHeight", settings.agentHeight, 0, 100);
            settings.agentMaxClimb = r.Float(*s, "agentClimb", settings.agentMaxClimb, 0, 100);
            settings.agentMaxSlope = r.Float(*s, "agentSlope", settings.agentMaxSlope, 0, 90);
            settings.cellSize = r.Float(*s, "voxelSize", settings.cellSize, 0.05f, 10);
            settings.tileSize = r.Int(*s, "tileSize", settings.tileSize, 16, 1024);
        }
    }
    // World matrices, dynamics and modifiers down the hierarchy that loading builds (parents may
    // come later in the file; cycles are broken as the loader breaks them). Resolved from the top of
    // each chain down, without recursion, so a deep hierarchy cannot overflow the stack.
    const std::vector<int> parents = FileParents(objects);
    std::vector<Node> nodes(objects.size());
    std::vector<size_t> chain;
    // Climbs to the nearest resolved ancestor or the root, then works back so that each parent is
    // done before its child. For C under B under A, resolving C pushes C, B, A and fills A, B, C;
    // a later call for B pushes nothing. The climb ends only because the parent links hold no
    // cycle. nodes is not resized afterwards, so the returned reference stays valid.
    auto resolve = [&](size_t start) -> Node& {
        chain.clear();
        for (int k = static_cast<int>(start); k >= 0 && !nodes[k].resolved; k = parents[k])
            chain.push_back(static_cast<size_t>(k));
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const size_t i = *it;
            Node& n = nodes[i];
            n.resolved = true;
            const json& o = objects[i];
            DataReader r = reader(i, "");
            const json none = json::object();
            auto t = o.find("transform");
            // A missing transform, or one that is not an object, reads as empty: position and
            // rotation zero, scale one.
            const json& tr = t != o.end() && t->is_object() ? *t : none;
            Matrix4x4 local = Matrix4x4::TRS(r.Vec3(tr, "position", {}, kMaxExtent),
                                             Quaternion::Euler(r.Vec3(tr, "rotation", {}, kMaxExtent)),
                                             r.Vec3(tr, "scale", {1, 1, 1}, kMaxExtent));
            n.dynamic = FindComponent(o, "Rigidbody") != nullptr;
            n.world = local;
            if (parents[i] >= 0) {
                const Node& p = nodes[parents[i]];
                // The parent's matrix goes on the left, so a point passes through the local
                // transform first.
                n.world = p.world * local;
                // Whatever lies below a Rigidbody can move with it, so it has no place in a
                // standing mesh.
                n.dynamic = n.dynamic || p.dynamic;
                n.area = p.area;
                n.ignore = p.ignore;
            }
            if (auto* m = FindComponent(o, "NavMeshModifier")) {
                DataReader mr = reader(i, "NavMeshModifier");
                // A disabled modifier leaves the inherited values alone. An enabled one replaces
                // ignore outright, so ignoreFromBuild false brings a subtree back in below an
                // ignored parent, while area changes only with overrideArea.
                if (mr.Bool(*m, "enabled", true)) {
                    n.ignore = mr.Bool(*m, "ignoreFromBuild", false);
                    // The index stops at 15 because Detour keeps a polygon's flags in 16 bits, and
                    // the flag is 1 << index.
                    if (mr.Bool(*m, "overrideArea", false)) n.area = mr.Int(*m, "area", n.area, 0, 15);
                }
            }
        }
        return nodes[start];
    };

    Shapes shapes{out};
    for (size_t i = 0; i < objects.size(); ++i) {
        const json& o = objects[i];
        if (!o.is_object()) continue;
        Node& n = resolve(i);
        // Skips this object only. Its children are visited on their own, since a modifier further
        // down may have cleared ignore.
        if (n.dynamic || n.ignore) continue;
        bool hasCollider = false;
        auto cs = o.find("components");
        if (cs == o.end() || !cs->is_array()) continue;
        for (auto& c : *cs) {
            if (!c.is_object()) continue;
            auto typeIt = c.find("type");
            if (typeIt == c.end() || !typeIt->is_string()) continue;
            const std::string& type = typeIt->get_ref<const std::string&>();
            bool isCollider = type == "BoxCollider" || type == "SphereCollider" ||
                              type == "CapsuleCollider" || type == "MeshCollider";
            if (!isCollider) continue;
            // Set before the enabled and trigger tests, so even a disabled or trigger collider
            // keeps the object's renderer out of the mesh.
            hasCollider = true;
            DataReader r = reader(i, type);
            if (!r.Bool(c, "enabled", true) || r.Bool(c, "isTrigger", false)) continue;
            Vector3 center = r.Vec3(c, "center", {}, kMaxExtent);
            if (type == "BoxCollider") {
                shapes.Box(n.world, center, r.Vec3(c, "size", {1, 1, 1}, kMaxExtent), n.area);
            } else if (type == "SphereCollider") {
                float radius = r.Float(c, "radius", 0.5f, 0, kMaxExtent);
                // A sphere becomes an upright prism as tall as its diameter: radius 0.5 gives a
                // length of 1.
                shapes.Prism(n.world, center, radius, 2 * radius, 1, n.area);
            } else if (type == "CapsuleCollider") {
                float radius = r.Float(c, "radius", 0.5f, 0, kMaxExtent);
                float height = r.Float(c, "height", 2.0f, 0, kMaxExtent);
                // The height includes the round ends, so it is raised to at least the diameter:
                // radius 1 with height 0.5 gives a length of 2.
                shapes.Prism(n.world, center, radius, std::max(height, 2 * radius),
                             r.Int(c, "direction", 1, 0, 2), n.area);
            } else if (std::string mesh = r.String(c, "mesh", ""); !mesh.empty()) {
                if (!shapes.Primitive(n.world, mesh, n.area))
                    Debug::LogWarning("navmesh '", where, "': object '", FileObjectId(objects, i),
                                      "': MeshCollider mesh '", mesh, "' is not a primitive; left out");
            }
        }
        // Renderers count only for objects without any collider, so that a shape is not added
        // twice.
        if (hasCollider) continue;
        for (auto& c : *cs) {
            if (!c.is_object() || c.value("type", json()) != "MeshRenderer") continue;
            DataReader r = reader(i, "MeshRenderer");
            if (!r.Bool(c, "enabled", true)) continue;
            if (std::string mesh = r.String(c, "mesh", ""); !mesh.empty())
                shapes.Primitive(n.world, mesh, n.area);
        }
    }
}

// Covers the whole dumped scene, so a change that does not touch the navmesh also gives a new
// hash. The settings are mixed in as well, because their defaults come from code and a change
// there would not show in the scene.
uint64_t NavSceneBuilder::ContentHash(const json& scene, const NavMeshBuildSettings& settings) {
    std::string text = scene.dump();
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    h ^= settings.Hash() + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    // Raising this number makes every cached mesh miss, which is needed when the builder's output
    // changes for the same input.
    h = (h ^ 3u) * 1099511628211ull;  // builder version (3: voxel rows on world multiples)
    return h;
}

// "maps/Level 1.json" gives "Level_1-", 16 hex digits and ".nav". Dashes in the stem become
// underscores too, so the only dash is the separator, which the clean-up in ForScene relies on.
std::string NavSceneBuilder::CachePath(const std::string& scenePath, uint64_t hash) {
    std::string stem = fs::path(scenePath).stem().string();
    // The cast is needed because isalnum is undefined for negative values, which bytes outside
    // ASCII can have as plain char.
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return (Assets::cacheRoot() / "navmesh" / (stem + "-" + hex + ".nav")).string();
}

// Null when the scene has no shapes, does not fit or has nothing walkable. The geometry is
// collected even if the cache then hits: the hash needs the settings, and SetSource needs the
// triangles for rebuilding single tiles.
std::shared_ptr<NavMeshData> NavSceneBuilder::ForScene(const PrefabData& scene) {
    NavMeshGeometry geo;
    NavMeshBuildSettings settings;
    Collect(scene.json, geo, settings, scene.path);
    if (geo.empty()) return nullptr;
    if (std::string why; !NavMeshData::FitsInTiles(geo, settings, why)) {
        Debug::LogError("navmesh of '", scene.path, "': ", why, "; no navmesh is built");
        return nullptr;
    }
    uint64_t hash = ContentHash(scene.json, settings);
    std::string file = CachePath(scene.path, hash);
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            if (auto d = NavMeshData::Deserialize(bytes)) {
                d->name = scene.path;
                d->SetSource(geo);
                return d;
            }
            Debug::LogWarning("navmesh cache '", file, "' is damaged; building again");
        }
    }
    auto data = NavMeshData::Build(geo, settings);
    ++g_builds;
    // An empty result is not written to the cache, so such a scene goes through Build each time.
    if (!data) return nullptr;
    data->name = scene.path;
    // From here on a file error costs only the cache: once ec is set the rename and the clean-up
    // are skipped, and the mesh is returned all the same.
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    // Written aside and renamed, so a concurrent reader never sees half a file.
    std::string tmp = file + ".tmp" + std::to_string(reinterpret_cast<uintptr_t>(data.get()));
    {
        // The mesh's address in the name keeps builds running at the same time in this process
        // from writing to one temporary file.
        std::ofstream outFile(tmp, std::ios::binary);
        auto bytes = data->Serialize();
        outFile.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        if (!outFile) ec = std::make_error_code(std::errc::io_error);
    }
    // The block above has closed the stream, so its buffer is flushed and Windows, which refuses
    // to rename an open file, can do it.
    if (!ec) fs::rename(tmp, file, ec);
    if (!ec) {
        // Meshes of earlier versions of this scene are of no more use.
        std::string prefix = fs::path(file).stem().string();
        // Keeps everything up to the last dash: "Level_1-" from "Level_1-0123456789abcdef". With
        // the dash included, files of "Level_10" do not match.
        prefix = prefix.substr(0, prefix.rfind('-') + 1);
        // Kept apart from ec, so that trouble while deleting old files is not reported as a failed
        // write.
        std::error_code dirEc;
        for (auto& e : fs::directory_iterator(fs::path(file).parent_path(), dirEc)) {
            std::string n = e.path().filename().string();
            // Temporary files of other builds end in ".tmp" and a number, so the extension test
            // spares them.
            if (e.path() != fs::path(file) && n.rfind(prefix, 0) == 0 && e.path().extension() == ".nav")
                fs::remove(e.path(), dirEc);
        }
    }
    if (ec) {
        fs::remove(tmp, ec);
        Debug::LogWarning("navmesh cache '", file,
                          "' could not be written; the mesh is built again next time");
    }
    return data;
}

// True with a null mesh means the scene was prepared and has none; false means no result is
// waiting. Taking removes the entry, so a second call returns false until the scene is prepared
// again.
bool NavSceneBuilder::TakePrepared(const std::string& path, std::shared_ptr<NavMeshData>& out) {
    std::lock_guard lock(g_mutex);
    auto it = g_prepared.find(path);
    if (it == g_prepared.end()) return false;
    out = it->second;
    g_prepared.erase(it);
    return true;
}

// The flag makes further calls do nothing; otherwise each hook would be added and run twice.
void NavSceneBuilder::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SceneManager::AddBackgroundStep([](const PrefabData& scene) {
        // Runs before the lock is taken, so a long build does not hold up TakePrepared for another
        // scene.
        auto d = ForScene(scene);
        std::lock_guard lock(g_mutex);
        g_prepared[scene.path] = d;
    });
    SceneManager::AddLoadedListener([](const ActiveSceneInfo&) {
        if (Engine::Exists()) NavSystem::Get().LoadFor(Engine::Get().activeScene());
    });
    // The content check reads each scene as the builder does, without building.
    ContentCheck::AddSceneCheck([](const PrefabData& scene) {
        NavMeshGeometry geo;
        NavMeshBuildSettings settings;
        Collect(scene.json, geo, settings, scene.path);
        if (std::string why; !NavMeshData::FitsInTiles(geo, settings, why))
            Debug::LogError("navmesh of '", scene.path, "': ", why, "; no navmesh is built");
    });
}

int NavSceneBuilder::buildsDone() { return g_builds.load(); }

namespace {
// Runs Install during static initialization; the comma expression only supplies a value for the
// constant. The registration functions it calls must therefore work before main, whatever order
// other files' globals are initialized in.
const bool g_installed = (NavSceneBuilder::Install(), true);
}
