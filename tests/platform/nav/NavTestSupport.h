#pragma once
// Scenes for navigation tests: floors and walls as scene JSON, built into a navmesh.
#include <nlohmann/json.hpp>

#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavSceneBuilder.h"

inline nlohmann::json BoxObject(const std::string& id, Vector3 pos, Vector3 size,
                                nlohmann::json extra = nullptr) {
    nlohmann::json o = {{"id", id},
                        {"name", id},
                        {"transform", {{"position", {pos.x, pos.y, pos.z}}}},
                        {"components", nlohmann::json::array(
                                           {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}};
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) o[k] = v;
    return o;
}

// A 40 x 40 floor with its top at y = 0, centred on the origin.
inline nlohmann::json FloorScene() {
    return {{"objects", nlohmann::json::array({BoxObject("floor", {0, -0.5f, 0}, {40, 1, 40})})}};
}

inline std::shared_ptr<NavMeshData> BuildScene(const nlohmann::json& scene) {
    NavMeshGeometry geo;
    NavMeshBuildSettings settings;
    NavSceneBuilder::Collect(scene, geo, settings, "test");
    return NavMeshData::Build(geo, settings);
}
