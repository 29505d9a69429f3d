/*
 * Owns the Detour objects of one scene and changes them while the game runs. The constructor makes
 * the mesh, then the query and the crowd, which both work on that mesh; if a step fails it stops,
 * the remaining pointers stay null and ok() is false. SetCarving replaces single tiles in the
 * shared mesh, so query and crowd see the cut without being made anew. Agents have to enter and
 * leave through AddAgent and RemoveAgent, or the walker and member counts no longer match the
 * crowd.
 */
#include "platform/nav/NavWorld.h"

#include <DetourAlloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"

NavWorld::NavWorld(std::shared_ptr<NavMeshData> d) : data(std::move(d)) {
    std::memset(filterMasks, 0, sizeof filterMasks);
    if (!data) return;
    dtNavMeshParams params{};
    params.orig[0] = data->origin.x;
    params.orig[1] = data->origin.y;
    params.orig[2] = data->origin.z;
    params.tileWidth = data->tileWidth;
    params.tileHeight = data->tileHeight;
    params.maxTiles = data->maxTiles;
    params.maxPolys = data->maxPolys;
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Debug::LogError("navmesh '", data->name, "': Detour could not take its parameters");
        dtFreeNavMesh(mesh);
        mesh = nullptr;
        return;
    }
    for (auto& t : data->tiles) {
        // Detour keeps and frees its own copy; ours stays for the cache.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(t.data.size()), DT_ALLOC_PERM));
        std::memcpy(copy, t.data.data(), t.data.size());
        if (dtStatusFailed(
                mesh->addTile(copy, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // DT_TILE_FREE_DATA hands the buffer over only when addTile succeeds, so a refused one
            // is still ours to free. The world goes on with a hole where the tile would be.
            dtFree(copy);
            Debug::LogError("navmesh '", data->name, "': tile ", t.x, ",", t.y, " is damaged; skipped");
        }
    }
    query = dtAllocNavMeshQuery();
    // 4096 is the size of the node pool; a path search that uses it up ends with a partial path.
    if (!query || dtStatusFailed(query->init(mesh, 4096))) {
        dtFreeNavMeshQuery(query);
        query = nullptr;
        return;
    }
    crowd = dtAllocCrowd();
    // 4.0 is the largest agent radius expected; Detour also derives from it how far around a
    // position it looks for a polygon.
    if (!crowd || !crowd->init(kMaxAgents, 4.0f, mesh)) {
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return;
    }
    // Avoidance quality levels 0..3 as agents choose them (low to high).
    dtObstacleAvoidanceParams p;
    // Starting from the crowd's own defaults keeps Detour's values for the fields not set below.
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
    p.velBias = 0.5f;
    const unsigned char levels[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 2}, {7, 2, 3}};  // divs, rings, depth
    for (int i = 0; i < 4; ++i) {
        p.adaptiveDivs = levels[i][0];
        p.adaptiveRings = levels[i][1];
        p.adaptiveDepth = levels[i][2];
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    // Claims slot 0 for all areas before any agent can ask, because FilterFor falls back to slot 0
    // when the slots run out.
    FilterFor(NavMesh::AllAreas);
}

NavWorld::~NavWorld() {
    // Crowd and query point into the mesh, so they go before it. Detour's free functions accept
    // null, which a constructor that stopped early leaves behind.
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

void NavWorld::SetupFilter(dtQueryFilter& f, int areaMask) {
    // Detour's flags are 16 bits wide, so a mask of -1 becomes 0xffff. The costs below are copied
    // now; a filter keeps them until it is set up again.
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    for (int a = 0; a < DT_MAX_AREAS && a < 32; ++a) f.setAreaCost(a, NavMesh::GetAreaCost(a));
}

int NavWorld::FilterFor(int areaMask) {
    if (!crowd) return 0;
    int mask = areaMask & 0xffff;
    // Bit 16 marks a slot as taken, so that an empty mask differs from an unused slot: mask 5 is
    // stored as 0x10005, mask 0 as 0x10000.
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (filterMasks[i] == (mask | 0x10000)) return i;
    for (int i = 0; i < DT_CROWD_MAX_QUERY_FILTER_TYPE; ++i)
        if (filterMasks[i] == 0) {
            filterMasks[i] = mask | 0x10000;
            SetupFilter(*crowd->getEditableFilter(i), mask);
            return i;
        }
    return 0;  // out of filters: the first (all areas)
}

bool NavWorld::SetCarving(std::vector<NavCarveBox> boxes) {
    if (!mesh || !data || !data->canRebuild()) return false;
    // The mesh keeps the agent's radius away from a box, so a box can change a tile it does not
    // reach itself. With radius 0.5, grow is 1: a box ending at 31.5 from the origin also marks
    // the second of two 32-wide tiles, since 32.5 / 32 floors to 1.
    const float grow = data->settings.agentRadius + 0.5f;
    auto tiles = [&](const NavCarveBox& b, auto&& each) {
        int x0 = static_cast<int>(std::floor((b.min.x - grow - data->origin.x) / data->tileWidth));
        int x1 = static_cast<int>(std::floor((b.max.x + grow - data->origin.x) / data->tileWidth));
        int y0 = static_cast<int>(std::floor((b.min.z - grow - data->origin.z) / data->tileHeight));
        int y1 = static_cast<int>(std::floor((b.max.z + grow - data->origin.z) / data->tileHeight));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) each(x, y);
    };
    std::vector<std::pair<int, int>> dirty;
    auto mark = [&](int x, int y) {
        if (std::find(dirty.begin(), dirty.end(), std::make_pair(x, y)) == dirty.end())
            dirty.emplace_back(x, y);
    };
    // The old boxes mark tiles as well, so a place a box has left is filled in again. This must
    // happen before carved is overwritten.
    for (auto& b : carved) tiles(b, mark);
    for (auto& b : boxes) tiles(b, mark);
    carved = std::move(boxes);
    std::vector<unsigned char> built;
    for (auto [x, y] : dirty) {
        std::vector<NavCarveBox> inTile;
        // The tile is built from source, so it needs every box that reaches it, not just those
        // that moved.
        for (auto& b : carved) {
            bool touches = false;
            tiles(b, [&](int bx, int by) { touches = touches || (bx == x && by == y); });
            if (touches) inTile.push_back(b);
        }
        bool ok = data->BuildTile(x, y, inTile, built);
        // The old tile goes whatever BuildTile returned: addTile refuses a place that is taken,
        // and a failed build leaves the place empty. The tile owns its buffer, so removeTile frees
        // it.
        if (const dtMeshTile* t = mesh->getTileAt(x, y, 0))
            mesh->removeTile(mesh->getTileRef(t), nullptr, nullptr);
        if (!ok) continue;
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(built.size()), DT_ALLOC_PERM));
        std::memcpy(copy, built.data(), built.size());
        if (dtStatusFailed(
                mesh->addTile(copy, static_cast<int>(built.size()), DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(copy);
    }
    return true;
}

int NavWorld::AddAgent(const float* position, const dtCrowdAgentParams& params, bool walker) {
    if (!crowd) return -1;
    const int index = crowd->addAgent(position, &params);
    if (index < 0) return -1;
    // Indexed by crowd slot: index 5 in an empty list grows it to six entries, the other five
    // marked free.
    if (walking_.size() <= static_cast<size_t>(index)) walking_.resize(static_cast<size_t>(index) + 1, 0);
    walking_[static_cast<size_t>(index)] = walker ? 1 : 2;
    walkers_ += walker;
    ++members_;
    return index;
}

void NavWorld::RemoveAgent(int index) {
    // An index out of range or already free is ignored, so removing twice does not lower the
    // counts twice.
    if (!crowd || index < 0 || static_cast<size_t>(index) >= walking_.size() ||
        !walking_[static_cast<size_t>(index)])
        return;
    crowd->removeAgent(index);
    walkers_ -= walking_[static_cast<size_t>(index)] == 1;
    --members_;
    walking_[static_cast<size_t>(index)] = 0;
}

dtPolyRef NavWorld::Nearest(const Vector3& p, const Vector3& ext, int areaMask, Vector3& onMesh) const {
    if (!query) return 0;
    dtQueryFilter f;
    SetupFilter(f, areaMask);
    float pos[3] = {p.x, p.y, p.z}, he[3] = {ext.x, ext.y, ext.z}, nearest[3];
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when no polygon is in range, so both are
    // tested. onMesh is left untouched in that case.
    if (dtStatusFailed(query->findNearestPoly(pos, he, &f, &ref, nearest)) || !ref) return 0;
    onMesh = FromDt(nearest);
    return ref;
}
