#pragma once
// Reading the game's JSON files (scenes, prefabs, project.json, build.json, controllers, poses,
// input maps, remote configuration, materials).
//
// Nesting is capped at kMaxJsonDepth levels of arrays and objects, checked before the text is
// parsed: copying, comparing and writing a JSON value recurse once per level, so a file nested
// thousands deep would overflow the stack far from the loader (in a navmesh hash or a settings
// copy). No real content comes near the cap.
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

constexpr int kMaxJsonDepth = 64;

// Parses `text`; false with a reason ("not valid JSON: ...", "nested deeper than 64 levels").
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why);
// Reads and parses a file; false with a reason (also "cannot be read (missing file?)").
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& why);
