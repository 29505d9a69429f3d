#pragma once
// The plate-shooting game's flight paths: controllers/plate_flight.json and the pose clips it
// blends (poses/plate_path_0..5.json).
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// The controller: a float "Blend" choosing one of six looping paths (thresholds 0..5) of the
// plate's "Disc".
nlohmann::json PlateFlightController();
// The six path clips, by file name under poses/ (without ".json").
std::vector<std::pair<std::string, nlohmann::json>> PlateFlightPaths();
