/*
 * Answers nearest-point, path and ray queries on the navigation mesh through Detour, and keeps the
 * table of area names and costs. A query asks NavSystem for its world, snaps the start onto a
 * polygon with Nearest, then gives Detour a filter made from the area mask. The costs also live in
 * a flat array beside the area table, and a change has to reach both. Building, installing and
 * fetching a scene's mesh do nothing without an Engine.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Project.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Physics.h"

namespace {

struct Area {
    std::string name;
    float cost = 1;
};

// Filled once, on the first call. The built-in areas go in first, so a project entry with the same
// index replaces one whole: an entry for index 2 with no cost gets 1, not the built-in 2.
std::map<int, Area>& Areas() {
    static std::map<int, Area> areas = [] {
        std::map<int, Area> a{{0, {"Walkable", 1}}, {1, {"Not Walkable", 1}}, {2, {"Jump", 2}}};
        const auto& s = Project::settings();
        if (auto it = s.find("navAreas"); it != s.end() && it->is_array())
            for (auto& e : *it)
                if (int i = 0; e.is_object() && e.contains("index") && JsonInt(e["index"], i, 0, 15)) {
                    const DataReader r("content/project.json", "navAreas index " + std::to_string(i));
                    a[i] = {r.String(e, "name", "Area " + std::to_string(i)), r.Float(e, "cost", 1.0f, 0)};
                }
        return a;
    }();
    return areas;
}

// One slot for each of the 32 mask bits, with 1 for areas nobody listed. The copy is taken once,
// so a later change to Areas() shows up here only if it is written here too.
std::array<float, 32>& AreaCosts() {
    static std::array<float, 32> costs = [] {
        std::array<float, 32> c;
        c.fill(1.0f);
        for (auto& [i, a] : Areas())
            if (i >= 0 && i < 32) c[static_cast<size_t>(i)] = a.cost;
        return c;
    }();
    return costs;
}

}  // namespace

float NavMeshPath::length() const {
    float d = 0;
    // Starting at 1 makes an empty path or a single corner come out as 0.
    for (size_t i = 1; i < corners.size(); ++i) d += Vector3::Distance(corners[i - 1], corners[i]);
    return d;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    // Normal and mask are not reset, so after a failure they still hold what an earlier call left
    // there.
    hit.hit = false;
    hit.distance = Mathf::Infinity;
    NavWorld* w = NavSystem::Get().QueryWorld();
    // Written as a negated test so that a NaN distance is turned away too.
    if (!w || !(maxDistance > 0)) return false;
    Vector3 at;
    // The cap keeps the search box finite when maxDistance is infinite.
    float r = std::min(maxDistance, 1000.0f);
    dtPolyRef ref = w->Nearest(source, {r, r, r}, areaMask, at);
    if (!ref) return false;
    float d = Vector3::Distance(source, at);
    // The box reaches further at its corners than along its sides: with maxDistance 2, a point off
    // by (2, 2, 2) is inside it but about 3.46 away.
    if (d > maxDistance) return false;
    hit.hit = true;
    hit.position = at;
    hit.distance = d;
    hit.normal = Vector3::up();
    unsigned char area = 0;
    w->mesh->getPolyArea(ref, &area);
    hit.mask = 1 << area;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    NavWorld* w = NavSystem::Get().QueryWorld();
    if (!w) return false;
    Vector3 a, b;
    const Vector3 ext{2, 4, 2};
    dtPolyRef ra = w->Nearest(from, ext, areaMask, a), rb = w->Nearest(to, ext, areaMask, b);
    if (!ra || !rb) return false;
    dtQueryFilter f;
    NavWorld::SetupFilter(f, areaMask);
    // Kept off the stack, one buffer per thread. A route of more than 1024 polygons is cut off
    // there and ends up reported as partial.
    static thread_local dtPolyRef polys[1024];
    int n = 0;
    float fa[3] = {a.x, a.y, a.z}, fb[3] = {b.x, b.y, b.z};
    dtStatus st = w->query->findPath(ra, rb, fa, fb, &f, polys, &n, 1024);
    if (dtStatusFailed(st) || n == 0) return false;
    float end[3] = {fb[0], fb[1], fb[2]};
    // The search stopped before the goal polygon, so the path is aimed at the point of the last
    // polygon nearest the goal.
    if (polys[n - 1] != rb) w->query->closestPointOnPoly(polys[n - 1], fb, end, nullptr);
    static thread_local float straight[256 * 3];
    int ns = 0;
    w->query->findStraightPath(fa, end, polys, n, straight, nullptr, nullptr, &ns, 256);
    for (int i = 0; i < ns; ++i) path.corners.push_back(FromDt(&straight[i * 3]));
    path.status = polys[n - 1] == rb && !dtStatusDetail(st, DT_PARTIAL_RESULT)
                      ? NavMeshPathStatus::PathComplete
                      : NavMeshPathStatus::PathPartial;
    // A partial path returns true as well; callers that must arrive have to look at the status.
    return true;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) {
    hit = {};
    NavWorld* w = NavSystem::Get().QueryWorld();
    if (!w) return false;
    Vector3 a;
    dtPolyRef ra = w->Nearest(from, {2, 4, 2}, areaMask, a);
    if (!ra) return false;
    dtQueryFilter f;
    NavWorld::SetupFilter(f, areaMask);
    float fa[3] = {a.x, a.y, a.z}, fb[3] = {to.x, to.y, to.z}, normal[3] = {0, 0, 0}, t = 0;
    dtPolyRef path[256];
    int n = 0;
    if (dtStatusFailed(w->query->raycast(ra, fa, fb, &f, &t, normal, path, &n, 256))) return false;
    // Detour sets t to FLT_MAX when no wall is met, and to a fraction from 0 to 1 otherwise.
    if (t > 1) {  // reached the end without meeting an edge
        hit.position = to;
        hit.distance = Vector3::Distance(a, to);
        return false;
    }
    hit.hit = true;
    // The fraction counts from the snapped start a, not from `from`: t = 0.25 over 8 m puts the
    // hit 2 m from a.
    hit.position = Vector3::Lerp(a, to, t);
    hit.normal = FromDt(normal);
    hit.distance = Vector3::Distance(a, hit.position);
    return true;
}

int NavMesh::GetAreaFromName(const std::string& name) {
    // The map runs in index order, so of two areas with one name the lower index wins.
    for (auto& [i, a] : Areas())
        if (a.name == name) return i;
    return -1;
}
float NavMesh::GetAreaCost(int area) {
    // Every query filter asks for all of them: read from a table kept beside the areas.
    const auto& costs = AreaCosts();
    return area >= 0 && area < static_cast<int>(costs.size()) ? costs[static_cast<size_t>(area)] : 1.0f;
}
void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area > 15) return;
    // Detour's search estimates the rest of a route by straight distance, which would be too high
    // for costs under 1. Indexing also creates the area, without a name, if it was not listed.
    Areas()[area].cost = std::max(cost, 1.0f);
    AreaCosts()[static_cast<size_t>(area)] = Areas()[area].cost;
}

std::shared_ptr<NavMeshData> NavMesh::BuildFromStaticColliders(int layerMask) {
    if (!Engine::Exists()) return nullptr;
    std::vector<Vector3> verts;
    std::vector<int> tris;
    Physics::CollectStaticTriangles(verts, tris, LayerMask(layerMask));
    NavMeshGeometry geo;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        geo.AddTriangle(verts[tris[i]], verts[tris[i + 1]], verts[tris[i + 2]], 0);
    auto data = NavMeshData::Build(geo, NavMeshBuildSettings{});
    if (data) data->name = Engine::Get().activeScene().name + " (live colliders)";
    // Called with null too, so a scene where nothing is walkable loses the mesh it had.
    SetNavMeshData(data);
    return data;
}

void NavMesh::SetNavMeshData(std::shared_ptr<NavMeshData> data, Scene* scene) {
    if (!Engine::Exists()) return;
    NavSystem::Get().SetData(scene ? scene : &Engine::Get().activeScene(), std::move(data));
}

std::shared_ptr<NavMeshData> NavMesh::GetNavMeshData(Scene* scene) {
    if (!Engine::Exists()) return nullptr;
    // A named scene gets only its own world; without one, the answer is the world the queries use.
    NavWorld* w = scene ? NavSystem::Get().WorldOf(scene) : NavSystem::Get().QueryWorld();
    return w ? w->data : nullptr;
}

bool NavMesh::hasNavMesh() { return NavSystem::Get().QueryWorld() != nullptr; }
