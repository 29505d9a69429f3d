/*
 * Turns triangles into Detour navmesh tiles with Recast, and packs the result into bytes and back.
 * Build checks the extent, makes a NavTilePlan holding bounds, areas and the triangles of each
 * tile, then lets several threads draw tile numbers from a shared counter and run the Recast
 * stages for each. Building a tile only reads the plan, which is why the threads can share it.
 * Data from Deserialize has no plan, and its tiles can be rebuilt only after SetSource has
 * supplied the geometry.
 */
#include "platform/nav/NavMeshData.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Log.h"

namespace {

// Mixes n bytes into h in the FNV-1a way, xor first and then multiply, wrapping at 64 bits.
// Feeding the result back in as h chains several blocks into one hash.
uint64_t Fnv(uint64_t h, const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

Vector3 Cross(const Vector3& a, const Vector3& b) { return Vector3::Cross(a, b); }

// How far above a whole multiple of the cell height the voxel rows start (see NavTilePlan).
constexpr float kRowLift = 0.01f;

// Frees Recast objects on every path out of a tile build.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Recast's free functions accept null, so stages that never ran cost nothing. Whoever frees a
    // member earlier has to set it to null.
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

uint64_t NavMeshBuildSettings::Hash() const {
    uint64_t h = 1469598103934665603ull;
    // Copied into an array so that only the values are hashed and no padding between members. A
    // new setting that shapes the mesh has to be added here, or different builds would share a
    // hash.
    float f[] = {agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, cellSize, cellHeight, minRegionArea};
    h = Fnv(h, f, sizeof f);
    h = Fnv(h, &tileSize, sizeof tileSize);
    return h;
}

void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area) {
    // Vertices are not shared between triangles: with 6 stored, the next triangle uses 6, 7 and 8.
    // The order of a, b, c matters, as only triangles whose normal points up can become walkable.
    int base = static_cast<int>(verts.size() / 3);
    for (const Vector3* v : {&a, &b, &c}) {
        verts.push_back(v->x);
        verts.push_back(v->y);
        verts.push_back(v->z);
    }
    tris.insert(tris.end(), {base, base + 1, base + 2});
    // Held to 0..31 so that the area fits a bit of the 32-bit area masks.
    areas.push_back(static_cast<unsigned char>(std::clamp(area, 0, 31)));
}

void NavMeshGeometry::AddBox(const Vector3 c[8], int area) {
    Vector3 center{};
    for (int i = 0; i < 8; ++i) center = center + c[i];
    center = center / 8.0f;
    // Expects each bit of a corner's index to stand for one axis of the box. A face lists, in
    // order round its rim, the four corners that agree in one bit: 0, 1, 3, 2 are those without
    // bit 2.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        // The corners run a, b, d, e round the face. Swapping b and e turns the winding over,
        // while the two triangles still meet along the line from a to d.
        Vector3 a = c[f[0]], b = c[f[1]], d = c[f[2]], e = c[f[3]];
        Vector3 n = Cross(b - a, d - a);
        Vector3 mid = (a + b + d + e) / 4.0f;
        // Faces point away from the centre, whatever the handedness of the object's transform.
        if (Vector3::Dot(n, mid - center) < 0) std::swap(b, e);
        AddTriangle(a, b, d, area);
        AddTriangle(a, d, e, area);
    }
}

// Everything a tile build needs, computed once from the geometry: kept by the data so single tiles
// can be built again (carving).
struct NavTilePlan {
    // Points into `keep`, which owns the geometry for as long as the plan lives.
    const NavMeshGeometry* geo = nullptr;
    std::shared_ptr<const NavMeshGeometry> keep;
    NavMeshBuildSettings s;
    rcConfig cfg{};
    float bmin[3], bmax[3];
    // The number of tiles along x and z, and below it the length of a tile's side in world units.
    int tw = 0, th = 0;
    float tcs = 0;
    // One entry per triangle, already in Recast's numbering.
    std::vector<unsigned char> rcAreas;
    // Triangle indices for each tile, at ty * tw + tx. A triangle near a border is in several of
    // them.
    std::vector<std::vector<int>> buckets;

    // The geometry must not be empty and must pass FitsInTiles, which both callers check first;
    // the tile counts and casts below rely on it.
    NavTilePlan(std::shared_ptr<const NavMeshGeometry> g, const NavMeshBuildSettings& settings)
        : keep(std::move(g)), s(settings) {
        geo = keep.get();
        const int nv = static_cast<int>(geo->verts.size() / 3);
        const int nt = geo->triangleCount();
        rcCalcBounds(geo->verts.data(), nv, bmin, bmax);
        // The voxel rows line up with whole multiples of the cell height in world space, a hair
        // (kRowLift) below them. Recast rounds a surface's top up to the next row, and with rows
        // counted from the geometry's lowest point a floor lying exactly on a row (y = 0 over a ground
        // box 1 m deep: 1 / 0.2 is 5.0000001 in floats) was put one whole cell higher, so walkers
        // floated 0.2 m above flat ground; now such a floor reads kRowLift above itself.
        bmin[1] = std::floor(bmin[1] / s.cellHeight) * s.cellHeight - s.cellHeight + kRowLift;
        // Per-triangle Recast area: walkable index + 1 where the slope allows, else none.
        const float walkThr = std::cos(s.agentMaxSlope * 3.14159265f / 180.0f);
        rcAreas.resize(static_cast<size_t>(nt));
        for (int i = 0; i < nt; ++i) {
            const float* a = &geo->verts[geo->tris[i * 3] * 3];
            const float* b = &geo->verts[geo->tris[i * 3 + 1] * 3];
            const float* c = &geo->verts[geo->tris[i * 3 + 2] * 3];
            Vector3 n = Cross(Vector3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                              Vector3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
            float len = n.magnitude();
            int area = geo->areas[i];
            // With a limit of 45 degrees the normal's y has to be at least 0.707, so steep,
            // downward and zero-area triangles drop out, and so does area 1, Not Walkable. The
            // others are stored one higher because Recast uses 0 for no area: area 0 becomes 1,
            // area 2 becomes 3.
            rcAreas[i] = (len > 0 && n.y / len >= walkThr && area != 1) ? static_cast<unsigned char>(area + 1)
                                                                        : RC_NULL_AREA;
        }
        cfg.cs = s.cellSize;
        cfg.ch = s.cellHeight;
        cfg.walkableSlopeAngle = s.agentMaxSlope;
        // Height and radius are rounded up and climb down, so the agent is never taken for smaller
        // or more agile than it is. With cells of 0.2, a radius of 0.5 is 3 cells and a climb of
        // 0.5 is 2.
        cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
        cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
        cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
        cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
        cfg.maxSimplificationError = 1.3f;
        // Recast counts regions in cells, so areas are divided by that of one cell: 20 square
        // metres with cells of 0.5 are 80 cells.
        cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
        cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
        cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
        // FitsInTiles uses the same lower limit of 16; change both together.
        cfg.tileSize = std::max(16, s.tileSize);
        // Each tile is built with a rim of its neighbours' ground, so that erosion and regions
        // near its edge see what lies beyond and adjoining tiles fit together.
        cfg.borderSize = cfg.walkableRadius + 3;
        cfg.width = cfg.tileSize + cfg.borderSize * 2;
        cfg.height = cfg.tileSize + cfg.borderSize * 2;
        cfg.detailSampleDist = cfg.cs * 6;
        cfg.detailSampleMaxError = cfg.ch * 1;
        int gw = 0, gh = 0;
        rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
        // Rounds up: 130 cells in tiles of 64 make 3 tiles.
        tw = (gw + cfg.tileSize - 1) / cfg.tileSize;
        th = (gh + cfg.tileSize - 1) / cfg.tileSize;
        tcs = cfg.tileSize * cfg.cs;
        // Bucket triangles by tile (with the border margin).
        buckets.resize(static_cast<size_t>(tw) * th);
        // With tiles of 16 m and a margin of 1, a triangle from x = 15.5 to 17 (measured from
        // bmin) goes to tiles 0 and 1. Only its bounding box is tested, so a bucket may hold
        // triangles that miss the tile.
        const float margin = cfg.borderSize * cfg.cs;
        for (int i = 0; i < nt; ++i) {
            float tmin[2] = {1e30f, 1e30f}, tmax[2] = {-1e30f, -1e30f};
            for (int k = 0; k < 3; ++k) {
                const float* v = &geo->verts[geo->tris[i * 3 + k] * 3];
                tmin[0] = std::min(tmin[0], v[0]);
                tmax[0] = std::max(tmax[0], v[0]);
                // The second tile axis runs along world z.
                tmin[1] = std::min(tmin[1], v[2]);
                tmax[1] = std::max(tmax[1], v[2]);
            }
            int x0 = std::clamp(static_cast<int>(std::floor((tmin[0] - margin - bmin[0]) / tcs)), 0, tw - 1);
            int x1 = std::clamp(static_cast<int>(std::floor((tmax[0] + margin - bmin[0]) / tcs)), 0, tw - 1);
            int y0 = std::clamp(static_cast<int>(std::floor((tmin[1] - margin - bmin[2]) / tcs)), 0, th - 1);
            int y1 = std::clamp(static_cast<int>(std::floor((tmax[1] + margin - bmin[2]) / tcs)), 0, th - 1);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) buckets[static_cast<size_t>(y) * tw + x].push_back(i);
        }
    }

    // Builds one tile; false when nothing walkable is in it (or it failed, with `failed` set).
    bool BuildTile(int tx, int ty, const std::vector<NavCarveBox>& carve, std::vector<unsigned char>& out,
                   bool& failed) const {
        if (tx < 0 || ty < 0 || tx >= tw || ty >= th) return false;
        auto& bucket = buckets[static_cast<size_t>(ty) * tw + tx];
        if (bucket.empty()) return false;
        // False turns off Recast's logging and timers.
        rcContext ctx(false);
        rcConfig tc = cfg;
        // The tile's square plus the rim on all sides; in height it covers the whole geometry.
        tc.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cfg.cs;
        tc.bmin[1] = bmin[1];
        tc.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cfg.cs;
        tc.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cfg.cs;
        tc.bmax[1] = bmax[1];
        tc.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cfg.cs;

        TileScratch sc;
        sc.solid = rcAllocHeightfield();
        if (!sc.solid ||
            !rcCreateHeightfield(&ctx, *sc.solid, tc.width, tc.height, tc.bmin, tc.bmax, tc.cs, tc.ch)) {
            failed = true;
            return false;
        }
        // Flattened to three vertices per triangle, matching the rasterizer overload that takes no
        // index list.
        std::vector<float> tverts;
        std::vector<unsigned char> tareas;
        for (int tri : bucket) {
            for (int k = 0; k < 3; ++k) {
                const float* v = &geo->verts[geo->tris[tri * 3 + k] * 3];
                tverts.insert(tverts.end(), v, v + 3);
            }
            tareas.push_back(rcAreas[tri]);
        }
        rcRasterizeTriangles(&ctx, tverts.data(), tareas.data(), static_cast<int>(tareas.size()), *sc.solid,
                             tc.walkableClimb);
        // The filters work on the raw spans: the first makes low steps within the climb walkable,
        // the next two take away ledges and places without enough headroom.
        rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *sc.solid);
        rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *sc.solid);
        rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *sc.solid);
        sc.chf = rcAllocCompactHeightfield();
        if (!rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *sc.solid, *sc.chf))
            return false;
        // The compact field replaces it, so its memory goes back early. The null stops TileScratch
        // from freeing it twice.
        rcFreeHeightField(sc.solid);
        sc.solid = nullptr;
        // Pulls the walkable area back from walls and drops by the agent radius, so that a path
        // for the agent's centre leaves room for its body.
        if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *sc.chf)) return false;
        // Carved obstacles: their footprint grown by the agent radius is not walkable.
        for (auto& b : carve) {
            // Marked after the erosion, since the box is already grown by the radius and would
            // otherwise grow twice. It also reaches down by the agent height: under a box whose
            // bottom is at 1.5, an agent 2 m tall blocks the floor at 0.
            float mn[3] = {b.min.x - s.agentRadius, b.min.y - s.agentHeight, b.min.z - s.agentRadius};
            float mx[3] = {b.max.x + s.agentRadius, b.max.y, b.max.z + s.agentRadius};
            rcMarkBoxArea(&ctx, mn, mx, RC_NULL_AREA, *sc.chf);
        }
        // The regions grow along this distance field, so it has to be computed after the last
        // change to the areas.
        if (!rcBuildDistanceField(&ctx, *sc.chf)) return false;
        if (!rcBuildRegions(&ctx, *sc.chf, tc.borderSize, tc.minRegionArea, tc.mergeRegionArea)) return false;
        sc.cset = rcAllocContourSet();
        if (!rcBuildContours(&ctx, *sc.chf, tc.maxSimplificationError, tc.maxEdgeLen, *sc.cset)) return false;
        // Nothing walkable was left, which is a normal result and not a failure.
        if (sc.cset->nconts == 0) return false;
        sc.pmesh = rcAllocPolyMesh();
        if (!rcBuildPolyMesh(&ctx, *sc.cset, tc.maxVertsPerPoly, *sc.pmesh)) return false;
        sc.dmesh = rcAllocPolyMeshDetail();
        if (!rcBuildPolyMeshDetail(&ctx, *sc.pmesh, *sc.chf, tc.detailSampleDist, tc.detailSampleMaxError,
                                   *sc.dmesh))
            return false;
        if (sc.pmesh->npolys == 0) return false;
        // Vertex indices have 16 bits and 0xffff is reserved, so Detour cannot take such a tile.
        if (sc.pmesh->nverts >= 0xffff) {
            failed = true;
            return false;
        }
        std::vector<unsigned short> flags(static_cast<size_t>(sc.pmesh->npolys));
        for (int i = 0; i < sc.pmesh->npolys; ++i) {
            unsigned char a = sc.pmesh->areas[i];
            if (a == RC_NULL_AREA) {
                // With no flag set, no area mask ever selects the polygon.
                flags[i] = 0;
                continue;
            }
            // Takes off the one added in the plan: 3 becomes area 2 again, with flag 4. Recast's
            // own walkable value counts as area 0.
            int areaIndex = (a == RC_WALKABLE_AREA ? 1 : a) - 1;
            sc.pmesh->areas[i] = static_cast<unsigned char>(areaIndex);
            // Polygon flags have 16 bits, so areas from 15 upward share the last one.
            flags[i] = static_cast<unsigned short>(1u << std::min(areaIndex, 15));
        }
        dtNavMeshCreateParams p{};
        p.verts = sc.pmesh->verts;
        p.vertCount = sc.pmesh->nverts;
        p.polys = sc.pmesh->polys;
        p.polyAreas = sc.pmesh->areas;
        p.polyFlags = flags.data();
        p.polyCount = sc.pmesh->npolys;
        p.nvp = sc.pmesh->nvp;
        p.detailMeshes = sc.dmesh->meshes;
        p.detailVerts = sc.dmesh->verts;
        p.detailVertsCount = sc.dmesh->nverts;
        p.detailTris = sc.dmesh->tris;
        p.detailTriCount = sc.dmesh->ntris;
        // Detour wants these in world units, unlike the Recast configuration, which counts cells.
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentMaxClimb;
        p.tileX = tx;
        p.tileY = ty;
        rcVcopy(p.bmin, sc.pmesh->bmin);
        rcVcopy(p.bmax, sc.pmesh->bmax);
        p.cs = tc.cs;
        p.ch = tc.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&p, &data, &size)) return false;
        // Copied because the buffer comes from Detour's allocator and has to go back through
        // dtFree.
        out.assign(data, data + size);
        dtFree(data);
        return true;
    }
};

bool NavMeshData::FitsInTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s,
                              std::string& why) {
    // Empty geometry passes here; Build and SetSource turn it away themselves.
    if (geometry.empty()) return true;
    float bmin[3], bmax[3];
    rcCalcBounds(geometry.verts.data(), static_cast<int>(geometry.verts.size() / 3), bmin, bmax);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(bmin[i]) || !std::isfinite(bmax[i])) {
            why = "the geometry reaches infinity";
            return false;
        }
    // Worked out in doubles, so even a huge extent gives a usable number where an int would
    // overflow.
    const double tile = static_cast<double>(std::max(16, s.tileSize)) * s.cellSize;
    // The tiny addition tips an exact multiple into one more tile: 128 m in tiles of 64 counts as
    // 3. The check therefore errs toward refusing.
    const double across = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / tile + 1e-9);
    const double deep = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / tile + 1e-9);
    // A flat extent still takes up one tile.
    if (std::max(1.0, across) * std::max(1.0, deep) > kMaxTiles) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the geometry spans %.0f x %.0f m, more than the %d tiles of %.0f m a navmesh holds",
                      static_cast<double>(bmax[0]) - bmin[0], static_cast<double>(bmax[2]) - bmin[2],
                      kMaxTiles, tile);
        why = text;
        return false;
    }
    return true;
}

std::shared_ptr<NavMeshData> NavMeshData::Build(const NavMeshGeometry& geometry,
                                                const NavMeshBuildSettings& s, int threads) {
    if (geometry.empty()) return nullptr;
    if (std::string why; !FitsInTiles(geometry, s, why)) {
        Debug::LogError("navmesh: ", why, "; no navmesh is built");
        return nullptr;
    }
    // Takes its own copy, so the caller may change or drop the geometry afterwards.
    auto plan = std::make_shared<NavTilePlan>(std::make_shared<NavMeshGeometry>(geometry), s);
    const int tw = plan->tw, th = plan->th;

    auto out = std::make_shared<NavMeshData>();
    out->origin = {plan->bmin[0], plan->bmin[1], plan->bmin[2]};
    out->tileWidth = out->tileHeight = plan->tcs;
    out->settings = s;
    // Finds the smallest power of two that holds all tiles, from 2 up to 16384.
    int tileBits = 1;
    while ((1 << tileBits) < tw * th && tileBits < 14) ++tileBits;
    out->maxTiles = 1 << tileBits;
    // Tile and polygon numbers share 22 bits of Detour's 32-bit reference, and the other 10 are
    // its salt. 100 tiles take 7 bits, which leaves 15, or 32768 polygons per tile.
    out->maxPolys = 1 << (22 - tileBits);
    out->plan_ = plan;

    std::mutex outMutex;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        std::vector<unsigned char> data;
        for (;;) {
            // The atomic counter gives each tile number to exactly one thread. With tw = 5, number
            // 7 is the tile at x = 2, y = 1.
            int t = next.fetch_add(1);
            if (t >= tw * th) return;
            bool f = false;
            if (!plan->BuildTile(t % tw, t / tw, {}, data, f)) {
                // False without f just means an empty tile, which is skipped.
                if (f) failed = true;
                continue;
            }
            Tile tile;
            tile.x = t % tw;
            tile.y = t / tw;
            // A copy, since this thread reuses the buffer for its next tile.
            tile.data = data;
            std::lock_guard lock(outMutex);
            out->tiles.push_back(std::move(tile));
        }
    };
    // hardware_concurrency may return 0 when it does not know, hence the lower limit of 1.
    int n = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    n = std::min(n, tw * th);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does a share of the work itself.
    for (int i = 1; i < n; ++i) pool.emplace_back(work);
    work();
    // The workers hold references to locals of this function, and `tiles` is read without the lock
    // from here on, so all of them must have ended.
    for (auto& t : pool) t.join();
    if (failed) Debug::LogError("navmesh: some tiles could not be built (too much geometry in one tile)");
    if (out->tiles.empty()) return nullptr;
    // Same order whatever the thread timing, so a build is byte-for-byte repeatable.
    std::sort(out->tiles.begin(), out->tiles.end(),
              [](const Tile& a, const Tile& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
}

// Needs the geometry the tiles were built from, as the grid is laid out from its bounds; another
// one would give tiles that do not line up with the stored ones. Empty or oversized geometry
// leaves the old plan in place.
void NavMeshData::SetSource(const NavMeshGeometry& geometry) {
    if (std::string why; geometry.empty() || !FitsInTiles(geometry, settings, why)) return;
    plan_ = std::make_shared<NavTilePlan>(std::make_shared<NavMeshGeometry>(geometry), settings);
}

bool NavMeshData::BuildTile(int tx, int ty, const std::vector<NavCarveBox>& carve,
                            std::vector<unsigned char>& out) const {
    // Cleared first, so that a false result never leaves an earlier tile's bytes behind.
    out.clear();
    if (!plan_) return false;
    bool failed = false;
    return plan_->BuildTile(tx, ty, carve, out, failed);
}

int NavMeshData::polygonCount() const {
    int n = 0;
    for (auto& t : tiles) {
        // Too short to hold a header, so it counts as no polygons. The header is copied out
        // because the bytes need not be aligned for it.
        if (t.data.size() < sizeof(dtMeshHeader)) continue;
        dtMeshHeader h;
        std::memcpy(&h, t.data.data(), sizeof h);
        n += h.polyCount;
    }
    return n;
}

namespace {
// Has to change whenever the layout below or a stored struct changes, or older bytes would be read
// into the wrong fields.
const char kMagic[8] = {'G', 'P', 'N', 'A', 'V', '0', '0', '1'};
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
    // Writes the value's memory as it is, so T must be plain data, and the bytes depend on the
    // machine's byte order and struct layout.
    auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}
template <class T>
bool Get(const std::vector<unsigned char>& in, size_t& at, T& v) {
    // On failure neither the position nor v is changed.
    if (at + sizeof(T) > in.size()) return false;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}
}  // namespace

std::vector<unsigned char> NavMeshData::Serialize() const {
    // Deserialize reads the fields back in exactly this order. The plan is not stored.
    std::vector<unsigned char> out(kMagic, kMagic + 8);
    Put(out, origin);
    Put(out, tileWidth);
    Put(out, tileHeight);
    Put(out, maxTiles);
    Put(out, maxPolys);
    Put(out, settings);
    Put(out, static_cast<uint32_t>(tiles.size()));
    for (auto& t : tiles) {
        Put(out, t.x);
        Put(out, t.y);
        Put(out, static_cast<uint32_t>(t.data.size()));
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    return out;
}

std::shared_ptr<NavMeshData> NavMeshData::Deserialize(const std::vector<unsigned char>& in) {
    if (in.size() < 8 || std::memcmp(in.data(), kMagic, 8) != 0) return nullptr;
    auto d = std::make_shared<NavMeshData>();
    size_t at = 8;
    uint32_t count = 0;
    if (!Get(in, at, d->origin) || !Get(in, at, d->tileWidth) || !Get(in, at, d->tileHeight) ||
        !Get(in, at, d->maxTiles) || !Get(in, at, d->maxPolys) || !Get(in, at, d->settings) ||
        !Get(in, at, count))
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        Tile t;
        uint32_t size = 0;
        // The size comes from the input, so it is checked against what is left before any bytes
        // are copied.
        if (!Get(in, at, t.x) || !Get(in, at, t.y) || !Get(in, at, size) || at + size > in.size())
            return nullptr;
        t.data.assign(in.begin() + static_cast<long>(at), in.begin() + static_cast<long>(at + size));
        at += size;
        d->tiles.push_back(std::move(t));
    }
    // Bytes left over mean that the input does not match this layout, so it is refused as a whole.
    return at == in.size() ? d : nullptr;
}
