#pragma once
// Navigation mesh data: built with Recast from world-space triangles, in square tiles (built on
// every core), kept as the Detour tile blobs so it can be cached on disk and loaded again.
//
// Areas: index 0 is "Walkable" (area mask 1), 1 "Not Walkable" (never walkable), 2 "Jump"; more
// come from content/project.json ("navAreas": [{"index": 3, "name": "Road", "cost": 1}]). A Detour
// polygon carries its area index and the flag 1 << index, so an area mask is a Detour include mask.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;   // step height
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    int tileSize = 128;          // cells a side
    float minRegionArea = 2.0f;  // square units; smaller islands are dropped
    uint64_t Hash() const;
};

// Triangles in world space, each with its area index (0..31).
struct NavMeshGeometry {
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;     // a, b, c
    std::vector<unsigned char> areas;
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area);
    // A box from its 8 corners (in the order of the bits x, y, z of the index), faces outward.
    void AddBox(const Vector3 corners[8], int area);
    int triangleCount() const { return static_cast<int>(areas.size()); }
    bool empty() const { return areas.empty(); }
};

// An axis-aligned box cut out of the mesh (a carving obstacle), in world space.
struct NavCarveBox {
    Vector3 min, max;
};

struct NavTilePlan;

class NavMeshData {
public:
    Vector3 origin;
    float tileWidth = 0, tileHeight = 0;
    int maxTiles = 0, maxPolys = 0;
    NavMeshBuildSettings settings;
    struct Tile {
        int x = 0, y = 0;
        std::vector<unsigned char> data;  // Detour tile data
    };
    std::vector<Tile> tiles;
    std::string name;  // what it was built from (for messages)

    // At most this many tiles (32 m a side with the default settings): Detour's tile references
    // hold no more, and geometry spanning more is refused rather than built or allocated for.
    static constexpr int kMaxTiles = 1 << 14;
    // False with a reason when the geometry's bounds are not finite or span more than kMaxTiles.
    static bool FitsInTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                            std::string& why);
    // Builds tiles with Recast on `threads` workers (0: one per core). Null when nothing is walkable,
    // or (with an error line) when the geometry does not fit in kMaxTiles.
    static std::shared_ptr<NavMeshData> Build(const NavMeshGeometry& geometry,
                                              const NavMeshBuildSettings& settings, int threads = 0);
    // Keeps the geometry the mesh came from (a cached mesh gets it again from its scene), so that
    // single tiles can be rebuilt with obstacles cut out.
    void SetSource(const NavMeshGeometry& geometry);
    bool canRebuild() const { return plan_ != nullptr; }
    // Tile (tx, ty) built again with `carve` cut out; false (out empty) when nothing walkable is left
    // in it or there is no source geometry.
    bool BuildTile(int tx, int ty, const std::vector<NavCarveBox>& carve,
                   std::vector<unsigned char>& out) const;

    std::vector<unsigned char> Serialize() const;
    static std::shared_ptr<NavMeshData> Deserialize(const std::vector<unsigned char>& bytes);
    int polygonCount() const;

private:
    std::shared_ptr<NavTilePlan> plan_;
};
