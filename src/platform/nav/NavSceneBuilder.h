#pragma once
// The navmesh of a scene file, from its static geometry:
// - every enabled, solid collider of an object with no Rigidbody on it or above it: BoxCollider
//   {center, size}, SphereCollider {center, radius}, CapsuleCollider {center, radius, height,
//   direction}, MeshCollider {mesh: "Cube" | "Plane" | "Quad" | "Cylinder" | "Sphere" | "Capsule"};
//   triggers and disabled colliders do not count. Inactive objects do: a scene that switches parts
//   of its world on and off (start-up, culling by distance) still walks on all of it; leave an object
//   out with a NavMeshModifier {"ignoreFromBuild": true};
// - a MeshRenderer's primitive where the object has no collider;
// - in world space, from the file's hierarchy (parent ids, position, rotation, scale).
// Walkable is whatever of that geometry faces up within the agent's slope, with room above for the
// agent; its area is 0 ("Walkable") unless a NavMeshModifier says otherwise (NavMeshModifier.h).
// Build settings come from a NavMeshSurface in the scene, if any.
//
// The result is cached under Assets::cacheRoot()/navmesh/, keyed by a hash of the scene's content
// and the build settings: loading the same scene again reads the file instead of building.
// Background loads build it on the loading thread; synchronous loads build (or read) it when the
// scene is activated.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/nav/NavMeshData.h"

struct PrefabData;

class NavSceneBuilder {
public:
    static void Collect(const nlohmann::json& scene, NavMeshGeometry& out, NavMeshBuildSettings& settings,
                        const std::string& where);
    static uint64_t ContentHash(const nlohmann::json& scene, const NavMeshBuildSettings& settings);
    // From the cache, else built (and cached). Null when the scene has nothing walkable.
    static std::shared_ptr<NavMeshData> ForScene(const PrefabData& scene);
    // The result of the last background build of a scene file, taken once; false when there is none.
    static bool TakePrepared(const std::string& path, std::shared_ptr<NavMeshData>& out);
    // Registers the background step and the loaded listener with the scene manager (once, at start-up).
    static void Install();
    static std::string CachePath(const std::string& scenePath, uint64_t hash);
    static int buildsDone();  // builds (not cache reads) since start, for tests
};
