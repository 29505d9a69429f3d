/*
 * Registers a loader and a content check for controller assets at static initialisation, and turns
 * controller JSON into an AnimatorController. The parse order matters: parameters come first
 * because blends and conditions are checked against them, then each layer's states, because its
 * default state and transitions are stored as state indices. A last pass turns the remaining
 * parameter names into indices. Bad items are logged and dropped or given defaults, so FromJson
 * returns a controller with at least one layer, and every layer has at least one state. Only the
 * loader step before it rejects a file outright.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/anim/PoseClip.h"
#include "platform/core/ContentCheck.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

GP_REGISTER(AnimatorController)

namespace {

// Matches the exact lower-case spelling. On an unknown word out is left untouched, so callers must
// test the result before using it.
bool ParseType(const std::string& s, AnimatorController::ParamType& out) {
    using P = AnimatorController::ParamType;
    if (s == "float")
        out = P::Float;
    else if (s == "int" || s == "integer")
        out = P::Int;
    else if (s == "bool")
        out = P::Bool;
    else if (s == "trigger")
        out = P::Trigger;
    else
        return false;
    return true;
}

// Compares against a small table, case-sensitively: "If" matches and "if" does not. As in
// ParseType, out is written only on success.
bool ParseMode(const std::string& s, AnimatorController::ConditionMode& out) {
    using M = AnimatorController::ConditionMode;
    static const std::pair<const char*, M> table[] = {{"If", M::If},           {"IfNot", M::IfNot},
                                                      {"Greater", M::Greater}, {"Less", M::Less},
                                                      {"Equals", M::Equals},   {"NotEqual", M::NotEqual}};
    for (auto& [name, mode] : table)
        if (s == name) {
            out = mode;
            return true;
        }
    return false;
}

// A layer needs a state to be in; this one does nothing.
AnimatorController::State EmptyState() {
    // Length and speed keep their struct defaults of 1, so normalized time has a non-zero divisor.
    // The hash is set by hand because this state never goes through the JSON state parser.
    AnimatorController::State empty;
    empty.name = "Empty";
    empty.loop = true;
    empty.nameHash = Animator::StringToHash(empty.name);
    return empty;
}

// The file as content names it ("poses/hero_walk.json"), for error lines.
std::string ContentName(const std::filesystem::path& file) {
    // The error_code overload reports failure through ec instead of throwing. A relative path that
    // begins with ".." lies outside the content root, so only the bare file name is shown.
    // generic_string keeps forward slashes on every platform, matching how content names files.
    std::error_code ec;
    auto relative = std::filesystem::relative(file, Assets::contentRoot(), ec);
    if (ec || relative.empty() || *relative.begin() == "..") return file.filename().string();
    return relative.generic_string();
}

// The work happens in the constructor, so the namespace-scope object below performs both
// registrations before main uses any assets, with no explicit call.
struct LoaderRegistration {
    LoaderRegistration() {
        ContentCheck::AddFileCheck(
            [] { ContentCheck::LoadEveryAsset("controllers", AnimatorController::StaticType()); });
        Assets::RegisterLoader(
            AnimatorController::StaticType(),
            [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<Asset> {
                nlohmann::json j;
                if (!ReadJsonFile(file, j, error)) return nullptr;
                // In nlohmann::json, find on a non-object yields end(). Without this test a file
                // holding just an array or a number would load as a controller with one empty
                // layer instead of failing.
                if (!j.is_object()) {
                    error = "not a valid controller (JSON object expected)";
                    return nullptr;
                }
                return AnimatorController::FromJson(j, ContentName(file));
            });
    }
};
const LoaderRegistration registration;

}  // namespace

// Returns the first match. The parser also calls this on a half-filled layer to detect duplicates,
// which is what keeps names unique and the returned index unambiguous.
int AnimatorController::Layer::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j,
                                                                 const std::string& where) {
    auto c = std::make_unique<AnimatorController>();
    auto bad = [&](const std::string& what) { Debug::LogError("controller '", where, "': ", what); };
    // Values of the wrong kind are reported with their place, like scene fields, and the default
    // is used.
    auto at = [&](const std::string& place) { return DataReader(where, place); };

    if (auto ps = j.find("parameters"); ps != j.end() && ps->is_array()) {
        for (auto& p : *ps) {
            Parameter param;
            // The order of these tests matters: p is const, so operator[] throws on a non-object
            // and is undefined for a missing key.
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                bad("a parameter without a name is skipped");
                continue;
            }
            param.name = p["name"].get<std::string>();
            const DataReader r = at("parameter '" + param.name + "'");
            std::string type = r.String(p, "type", "float");
            if (!ParseType(type, param.type)) {
                bad("parameter '" + param.name + "' has unknown type '" + type + "'; skipped");
                continue;
            }
            // Booleans are stored as 1 or 0 because every parameter type shares one float default:
            // true becomes 1.0.
            if (auto d = p.find("default"); d != p.end()) {
                if (d->is_boolean())
                    param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else
                    param.defaultValue = r.Float(p, "default", 0);
            }
            // Runs after the type check, so a declaration dropped for a bad type does not block a
            // later valid one with the same name.
            if (c->FindParameter(param.name) >= 0) {
                bad("parameter '" + param.name + "' is declared twice; the first is kept");
                continue;
            }
            c->parameters.push_back(param);
        }
    }

    auto ls = j.find("layers");
    // Returning early skips the index pass at the end, which is harmless here: the empty state
    // names no parameters and the layer has no transitions.
    if (ls == j.end() || !ls->is_array() || ls->empty()) {
        bad("no layers; an empty base layer is used");
        Layer base;
        base.name = "Base Layer";
        base.states.push_back(EmptyState());
        c->layers.push_back(base);
        return c;
    }
    for (auto& lj : *ls) {
        Layer layer;
        // The size before the push is this layer's index, so unnamed layers become "Base Layer",
        // "Layer 1", "Layer 2".
        layer.name =
            c->layers.empty() ? std::string("Base Layer") : "Layer " + std::to_string(c->layers.size());
        // A bad layer is replaced rather than dropped, so the layers after it keep the index they
        // have in the file.
        if (!lj.is_object()) {
            bad("layer " + std::to_string(c->layers.size()) + " is not an object; an empty layer is used");
            layer.states.push_back(EmptyState());
            c->layers.push_back(std::move(layer));
            continue;
        }
        layer.name = at("layer " + std::to_string(c->layers.size())).String(lj, "name", layer.name);
        const DataReader lr = at("layer '" + layer.name + "'");
        // The first layer is fixed at 1 whatever the file says. Later layers default to 0, not to
        // the struct's 1, so one without a "weight" starts with no influence.
        layer.weight = c->layers.empty() ? 1.0f : lr.Float(lj, "weight", 0.0f, 0, 1);
        layer.ikPass = lr.Bool(lj, "ikPass", false);
        if (auto ss = lj.find("states"); ss != lj.end() && ss->is_array()) {
            for (auto& sj : *ss) {
                State s;
                if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
                    bad("layer '" + layer.name + "': a state without a name is skipped");
                    continue;
                }
                s.name = sj["name"].get<std::string>();
                const DataReader r = at("layer '" + layer.name + "', state '" + s.name + "'");
                s.tag = r.String(sj, "tag", "");
                s.length = r.Float(sj, "length", 1.0f);
                // Normalized time is state time divided by length, so zero must not get through.
                // The negated comparison would also catch NaN.
                if (!(s.length > 0)) {
                    bad("state '" + s.name + "': length must be above 0; 1 is used");
                    s.length = 1;
                }
                s.loop = r.Bool(sj, "loop", false);
                s.speed = r.Float(sj, "speed", 1.0f);
                s.speedParameter = r.String(sj, "speedParameter", "");
                s.rootVelocity = r.Vec3(sj, "rootVelocity", {});
                s.rootAngularVelocity = r.Float(sj, "rootAngularVelocity", 0.0f);
                s.nameHash = Animator::StringToHash(s.name);
                // A state without a pose string keeps a null pose pointer, so readers must allow
                // for that.
                if (auto pose = sj.find("pose"); pose != sj.end() && pose->is_string()) {
                    s.pose = Assets::Load<PoseClip>(pose->get<std::string>());
                }
                if (auto bl = sj.find("blend"); bl != sj.end() && bl->is_object()) {
                    s.blendParameter = r.String(*bl, "parameter", "");
                    if (auto ms = bl->find("motions"); ms != bl->end() && ms->is_array())
                        for (auto& mj : *ms) {
                            if (!mj.is_object()) continue;
                            Motion m;
                            m.threshold = r.Float(mj, "threshold", 0.0f);
                            // A motion without its own length takes the state's, which was already
                            // checked above, so that check has to stay ahead of the blend.
                            m.length = r.Float(mj, "length", s.length);
                            if (!(m.length > 0)) m.length = 1;
                            m.rootVelocity = r.Vec3(mj, "rootVelocity", {});
                            if (auto pose = mj.find("pose"); pose != mj.end() && pose->is_string())
                                m.pose = Assets::Load<PoseClip>(pose->get<std::string>());
                            s.motions.push_back(m);
                        }
                    // Puts thresholds in ascending order, so 1, 0, 0.5 becomes 0, 0.5, 1. Motions
                    // with equal thresholds keep their file order.
                    std::stable_sort(
                        s.motions.begin(), s.motions.end(),
                        [](const Motion& a, const Motion& b) { return a.threshold < b.threshold; });
                    // Clearing both fields turns this back into a plain state with its own pose,
                    // length and rootVelocity, and makes the last pass set blendParameterIndex to
                    // -1.
                    if (s.motions.empty() || c->FindParameter(s.blendParameter) < 0) {
                        bad("state '" + s.name +
                            "': a blend needs a known float parameter and motions; ignored");
                        s.motions.clear();
                        s.blendParameter.clear();
                    }
                }
                if (auto es = sj.find("events"); es != sj.end() && es->is_array()) {
                    for (auto& ej : *es) {
                        Event e;
                        if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string()) {
                            bad("state '" + s.name + "': an event without a function is skipped");
                            continue;
                        }
                        e.function = ej["function"].get<std::string>();
                        // Limits the time to one play of the clip: 1.2 becomes 1.
                        e.time = std::clamp(r.Float(ej, "time", 0.0f), 0.0f, 1.0f);
                        // An absent "arg" is stored as JSON null.
                        e.arg = ej.value("arg", nlohmann::json());
                        s.events.push_back(e);
                    }
                    // Stable, so events that share a time keep the order in which the file lists
                    // them.
                    std::stable_sort(s.events.begin(), s.events.end(),
                                     [](const Event& a, const Event& b) { return a.time < b.time; });
                }
                for (const char* key : {"onEnter", "onExit"}) {
                    // Either key accepts one string or an array of strings; array entries of other
                    // kinds are passed over. The std::string is needed because comparing two const
                    // char* values would compare addresses.
                    auto& out = std::string(key) == "onEnter" ? s.onEnter : s.onExit;
                    if (auto h = sj.find(key); h != sj.end()) {
                        if (h->is_string())
                            out.push_back(h->get<std::string>());
                        else if (h->is_array())
                            for (auto& m : *h)
                                if (m.is_string()) out.push_back(m.get<std::string>());
                    }
                }
                // The array is copied as raw JSON and its entries are not checked here, so whoever
                // creates the behaviours must handle bad ones.
                if (auto bs = sj.find("behaviours"); bs != sj.end() && bs->is_array()) s.behaviours = *bs;
                if (layer.FindState(s.name) >= 0) {
                    bad("layer '" + layer.name + "': state '" + s.name +
                        "' is declared twice; the first is kept");
                    continue;
                }
                layer.states.push_back(std::move(s));
            }
        }
        // Must come before the default state and transitions are resolved, since index 0 has to
        // exist as the fallback.
        if (layer.states.empty()) layer.states.push_back(EmptyState());
        std::string def = lr.String(lj, "defaultState", "");
        if (!def.empty()) {
            int d = layer.FindState(def);
            if (d < 0)
                bad("layer '" + layer.name + "': default state '" + def +
                    "' is not a state; the first is used");
            // A failed lookup gives -1, which max turns into 0, the first state. Without a
            // "defaultState" the field keeps its initial 0.
            layer.defaultState = std::max(d, 0);
        }
        if (auto ts = lj.find("transitions"); ts != lj.end() && ts->is_array()) {
            for (auto& tj : *ts) {
                Transition t;
                if (!tj.is_object()) {
                    bad("layer '" + layer.name + "': a transition is not an object; skipped");
                    continue;
                }
                std::string from = lr.String(tj, "from", "Any");
                std::string to = lr.String(tj, "to", "");
                // Here -1 means "any state", but FindState also returns -1 for an unknown name.
                // The test below therefore compares the text with "Any" to tell the two apart.
                // Both names are looked up in this layer only, so a transition cannot cross
                // layers.
                t.from = from == "Any" ? -1 : layer.FindState(from);
                t.to = layer.FindState(to);
                std::string label = "transition " + from + " -> " + to;
                if ((from != "Any" && t.from < 0) || t.to < 0) {
                    bad("layer '" + layer.name + "': " + label + " names an unknown state; skipped");
                    continue;
                }
                const DataReader r = at("layer '" + layer.name + "', " + label);
                t.hasExitTime = r.Bool(tj, "hasExitTime", false);
                // Without an "exitTime" the value is 1, the end of the first full play; it only
                // matters when hasExitTime is set.
                t.exitTime = r.Float(tj, "exitTime", 1.0f);
                t.duration = r.Float(tj, "duration", 0.0f, 0);
                t.canTransitionToSelf = r.Bool(tj, "canTransitionToSelf", false);
                // The breaks below leave only the condition loop, so this flag carries the failure
                // out to skip the transition. One bad condition drops the whole transition,
                // because keeping the rest would let it fire on fewer requirements than the file
                // asks for.
                bool ok = true;
                if (auto cs = tj.find("conditions"); cs != tj.end() && cs->is_array()) {
                    for (auto& cj : *cs) {
                        Condition cond;
                        cond.parameter = r.String(cj, "parameter", "");
                        std::string mode = r.String(cj, "mode", "If");
                        cond.threshold = r.Float(cj, "threshold", 0.0f);
                        if (!ParseMode(mode, cond.mode)) {
                            bad(label + ": unknown condition mode '" + mode + "'; transition skipped");
                            ok = false;
                            break;
                        }
                        if (c->FindParameter(cond.parameter) < 0) {
                            bad(label + ": unknown parameter '" + cond.parameter + "'; transition skipped");
                            ok = false;
                            break;
                        }
                        t.conditions.push_back(cond);
                    }
                }
                if (!ok) continue;
                // With an empty condition list "all conditions hold" is trivially true, so such a
                // transition would fire as soon as its source state was entered.
                if (t.conditions.empty() && !t.hasExitTime) {
                    bad(label + ": neither conditions nor an exit time; skipped");
                    continue;
                }
                layer.transitions.push_back(std::move(t));
            }
        }
        c->layers.push_back(std::move(layer));
    }
    // Animators read these every step: by index into the parameters rather than by name.
    for (auto& layer : c->layers) {
        for (auto& st : layer.states) {
            // These indices stay right only while the parameters keep their order. With parameters
            // "Forward" and "Jump", a condition on "Jump" gets 1. An empty name gives -1, and so
            // does a speedParameter that is not declared.
            st.speedParameterIndex = st.speedParameter.empty() ? -1 : c->FindParameter(st.speedParameter);
            st.blendParameterIndex = st.blendParameter.empty() ? -1 : c->FindParameter(st.blendParameter);
        }
        for (auto& t : layer.transitions)
            for (auto& cond : t.conditions) cond.parameterIndex = c->FindParameter(cond.parameter);
    }
    return c;
}
