/*
 * Keeps one process-wide table of graphics levels with the index of the chosen one, and calls
 * registered listeners when the choice is set. Between calls the table is not empty and the index
 * lies inside it, which lets current() index without a check. Configure and ResetToDefaults can
 * change both without calling the listeners, so code that must react to them has to read the
 * values again or call SetQualityLevel.
 */
#include "platform/device/QualitySettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/Log.h"

namespace {

std::vector<QualityLevel> BuiltInLevels() {
    return {
        {"Low", 150.0f, ShadowQuality::Off, 0.75f},
        {"Middle", 300.0f, ShadowQuality::Hard, 1.0f},
        {"High", 600.0f, ShadowQuality::Soft, 1.0f},
    };
}

struct State {
    std::vector<QualityLevel> levels = BuiltInLevels();
    int level = 1;
    std::vector<std::pair<int, QualitySettings::Listener>> listeners;
    int nextToken = 1;
};

State& S() {
    static State s;
    return s;
}

// Parses one entry; an empty string means it is fine.
std::string ParseLevel(const nlohmann::json& j, size_t index, QualityLevel& out) {
    const auto builtIn = BuiltInLevels();
    // Optional fields that are absent keep these values. Entries past the built-in table take its
    // last level: index 4 gives min(4, 2) = 2, "High".
    out = builtIn[std::min(index, builtIn.size() - 1)];
    if (!j.is_object()) return "entry is not an object";
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
        return "\"name\" is missing";
    out.name = name->get<std::string>();
    if (auto d = j.find("drawDistance"); d != j.end()) {
        // The type is tested first because get<float>() throws on a string.
        if (!d->is_number() || d->get<float>() <= 0.0f) return "\"drawDistance\" must be a number above 0";
        out.drawDistance = d->get<float>();
    }
    if (auto sh = j.find("shadows"); sh != j.end()) {
        const std::string v = sh->is_string() ? sh->get<std::string>() : "";
        if (v == "off")
            out.shadows = ShadowQuality::Off;
        else if (v == "hard")
            out.shadows = ShadowQuality::Hard;
        else if (v == "soft")
            out.shadows = ShadowQuality::Soft;
        else
            return "\"shadows\" must be \"off\", \"hard\" or \"soft\"";
    }
    if (auto r = j.find("resolutionScale"); r != j.end()) {
        if (!r->is_number() || r->get<float>() <= 0.0f || r->get<float>() > 1.0f)
            return "\"resolutionScale\" must be a number in (0, 1]";
        out.resolutionScale = r->get<float>();
    }
    return {};
}

}  // namespace

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    auto& s = S();
    s.level = std::clamp(level, 0, static_cast<int>(s.levels.size()) - 1);
    // The copy also fixes who is called: a listener removed during the round still gets this call,
    // one added waits for the next.
    const auto listeners = s.listeners;  // a listener may remove itself
    for (const auto& [token, l] : listeners) l(s.level, applyExpensiveChanges);
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : S().levels) out.push_back(l.name);
    return out;
}

const std::vector<QualityLevel>& QualitySettings::levels() { return S().levels; }
// The reference points into the table and dangles once Configure or ResetToDefaults replaces it.
const QualityLevel& QualitySettings::current() { return S().levels[S().level]; }

void QualitySettings::Configure(const nlohmann::json& project, const std::string& source) {
    auto& s = S();
    s.levels = BuiltInLevels();
    // end() covers a project that is not an object; like an absent key, it leaves the built-in
    // table without an error line.
    auto table = project.is_object() ? project.find("qualityLevels") : project.end();
    if (table != project.end()) {
        std::vector<QualityLevel> parsed;
        std::string error;
        if (!table->is_array() || table->empty()) error = "must be a non-empty array";
        // Stops at the first bad entry, and one bad entry rejects the whole table, so good and
        // built-in levels are not mixed.
        for (size_t i = 0; error.empty() && i < table->size(); ++i) {
            QualityLevel level;
            if (auto e = ParseLevel((*table)[i], i, level); !e.empty())
                error = "level " + std::to_string(i) + ": " + e;
            else
                parsed.push_back(std::move(level));
        }
        if (error.empty())
            s.levels = std::move(parsed);
        else
            Debug::LogError(source, ": \"qualityLevels\" ", error, "; using the built-in quality levels");
    }
    // The chosen index survives a new table only if it fits: 2 with a two-entry table becomes 1.
    s.level = std::clamp(s.level, 0, static_cast<int>(s.levels.size()) - 1);
}

void QualitySettings::ResetToDefaults() {
    S().levels = BuiltInLevels();
    S().level = 1;
}

int QualitySettings::AddChangeListener(Listener listener) {
    auto& s = S();
    const int token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

void QualitySettings::RemoveChangeListener(int token) {
    std::erase_if(S().listeners, [token](const auto& p) { return p.first == token; });
}
