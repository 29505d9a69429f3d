#pragma once
// Graphics quality levels: 0 low, 1 middle, 2 high by default.
//
// project.json may replace the table with "qualityLevels", an array in level order:
//   [{"name": "Low", "drawDistance": 150, "shadows": "off", "resolutionScale": 0.75}, ...]
// name is required; drawDistance (metres, > 0), shadows ("off", "hard", "soft") and resolutionScale
// ((0, 1], fraction of the window's pixels rendered) default to the built-in level of the same index.
// A bad table gives one error line and the built-in levels stay.
//
// The current level starts at 1. SetQualityLevel clamps to the table and tells every listener, also
// when the level does not change (the renderer applies it; expensive changes such as shadow maps and
// render-target sizes only when applyExpensiveChanges is set). The game stores its own choice in prefs.
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

enum class ShadowQuality { Off, Hard, Soft };

struct QualityLevel {
    std::string name;
    float drawDistance = 300.0f;
    ShadowQuality shadows = ShadowQuality::Hard;
    float resolutionScale = 1.0f;
};

class QualitySettings {
public:
    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static std::vector<std::string> names();
    static const std::vector<QualityLevel>& levels();
    static const QualityLevel& current();

    // `project` is the parsed project.json; `source` names it in error lines.
    static void Configure(const nlohmann::json& project, const std::string& source);
    static void ResetToDefaults();  // built-in table, level 1, listeners kept

    using Listener = std::function<void(int level, bool applyExpensiveChanges)>;
    static int AddChangeListener(Listener listener);  // returns a token for RemoveChangeListener
    static void RemoveChangeListener(int token);
};
