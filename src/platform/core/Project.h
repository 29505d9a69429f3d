#pragma once
// content/project.json: layer names, the layer collision matrix, and the other project-wide
// settings read by the device layer (application identifier, quality levels).
//
// {"applicationIdentifier": "...", "layers": {"10": "PlayerParts", ...},
//  "collisionMatrix": {"ignore": [[10, 16], ...]}, "qualityLevels": [...]}
#include <nlohmann/json.hpp>

class Project {
public:
    // Reads the file under the content root; one error line and defaults when missing or broken.
    static bool Load();
    static const nlohmann::json& settings();
};
