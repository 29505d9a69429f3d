#pragma once
// One scene's navigation: the Detour mesh built from its NavMeshData, a query object for the main
// thread and the scene's crowd, where every agent and obstacle of the scene lives.
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/math/Math.h"
#include "platform/nav/NavMeshData.h"

class NavMeshData;
struct NavCarveBox;
class Scene;

struct NavWorld {
    static constexpr int kMaxAgents = 2048;
    std::shared_ptr<NavMeshData> data;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    Scene* scene = nullptr;
    int filterMasks[DT_CROWD_MAX_QUERY_FILTER_TYPE];  // area mask of each crowd filter, 0 unused

    explicit NavWorld(std::shared_ptr<NavMeshData> d);
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;
    bool ok() const { return mesh && query && crowd; }

    // A crowd filter index for the area mask (shared by agents with the same mask).
    int FilterFor(int areaMask);
    static void SetupFilter(dtQueryFilter& f, int areaMask);
    // Cuts these boxes out of the mesh (replacing the last set): the tiles they touch, now or before,
    // are built again. False when the mesh has no source geometry to rebuild from.
    bool SetCarving(std::vector<NavCarveBox> boxes);
    std::vector<NavCarveBox> carved;

    // Adds an agent to the crowd (-1 when it is full); a walker steers, an obstacle (not a walker)
    // only stands in the way. The crowd counts both: with no walker in it a step has nothing to move.
    int AddAgent(const float* position, const dtCrowdAgentParams& params, bool walker);
    void RemoveAgent(int index);
    int walkers() const { return walkers_; }
    int members() const { return members_; }

    // Nearest polygon to p within the extents; 0 when none.
    dtPolyRef Nearest(const Vector3& p, const Vector3& halfExtents, int areaMask, Vector3& onMesh) const;

private:
    // dtCrowd::getAgentCount() is the capacity, not how many are in it: these are.
    std::vector<unsigned char> walking_;  // by crowd index: 1 walker, 2 obstacle, 0 free
    int walkers_ = 0, members_ = 0;
};

// Positions cross into Detour unchanged: both are y up and Detour does not care about handedness.
inline const float* DtVec(const Vector3& v) { return &v.x; }
inline Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }
