#pragma once
// Queries on the navigation mesh of the active scene (falling back to any loaded scene that has
// one). The mesh of a scene comes from its static geometry (see NavSceneBuilder.h), built while the
// scene loads and cached; code-made scenes (tests, tools) hand one in with SetNavMeshData.
//
// Area masks: bit i selects area i (see NavMeshData.h); AllAreas selects every area.
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"

class NavMeshData;
class Scene;

struct NavMeshHit {
    Vector3 position{};
    Vector3 normal{};
    float distance = Mathf::Infinity;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() { corners.clear(); }
    float length() const;
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // The nearest point of the mesh within maxDistance of `source` on the areas of the mask; false
    // (hit.hit false, position unchanged) when there is none that close or no mesh at all.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask);
    // A path of corners on the mesh; false when either end is off the mesh.
    static bool CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path);
    // Walks the mesh surface from `from` toward `to`; true (with the hit) when an edge stops it.
    static bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask);

    static int GetAreaFromName(const std::string& name);  // -1 when unknown
    static float GetAreaCost(int area);
    static void SetAreaCost(int area, float cost);

    // Builds the active scene's mesh now from the live static colliders on the layers of `layerMask`
    // (for scenes made in code, or after the static world changed), all of it area 0; installs and
    // returns it (null when nothing is walkable).
    static std::shared_ptr<NavMeshData> BuildFromStaticColliders(int layerMask = -1);
    // Installs `data` as the mesh of `scene` (null: the active scene); null data removes it.
    static void SetNavMeshData(std::shared_ptr<NavMeshData> data, Scene* scene = nullptr);
    static std::shared_ptr<NavMeshData> GetNavMeshData(Scene* scene = nullptr);
    static bool hasNavMesh();
};
