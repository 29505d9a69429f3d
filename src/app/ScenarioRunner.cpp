/*
 * Runs a text script against the live engine, one command per line, and counts what passed, failed
 * or could not run. RunFile reads the text, RunText splits it, and RunLine cuts each line into
 * tokens and hands them to Expect or Execute. Those return false with the reason in `why`, which
 * Fail prints with source and line number. Input commands run no frame themselves; game time moves
 * through Frame, which frames, seconds and load call. Values travel as JSON, so print and expect
 * share Evaluate. A failing line does not stop the script, but a quit does.
 */
#include "app/ScenarioRunner.h"

#include "app/SessionRecorder.h"
#include "app/StateHash.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateRecord.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/SettingsStore.h"
#include "platform/input/Input.h"
#include "platform/input/Pointer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

// Commands:
//   prefs set-int|set-float|set-string|set-bool|set-intarray KEY VALUE, prefs delete KEY, prefs clear
//   load NAME|INDEX            synchronous load (an unquoted whole number is a build index), one frame
//   frames N, seconds S
//   key down|up|tap KEY, button down|up|tap NAME, axis NAME VALUE, mouse X Y
//   pad button NAME down|up, pad axis NAME VALUE, pad gone, look DX DY, wheel N, release all,
//   focus on|off               the window's own feeds, as a recorded session replays them
//   click NAME, call OBJ COMPONENT METHOD [ARG], set OBJ COMPONENT FIELD VALUE, set state.FIELD VALUE
//   place OBJ X Y Z [YAW]      puts an object (its body at rest, its agent warped) at a world point
//   print EXPR, expect EXPR OP VALUE, screenshot PATH
// Expressions:
//   state.FIELD, scene (also scene.name, scene.index), prefs.int|float|string|bool|intarray|has KEY,
//   obj NAME position|rotation|active|activeSelf|tag|layer|exists, field NAME COMPONENT FIELD, log TEXT,
//   anim NAME PARAMETER (a parameter of the object's animator, or of the first one under it),
//   stats (the last frame's figures: stats.frameMs, stats.physicsMs, stats.drawCalls, ...),
//   hash (the whole game's fingerprint, app/StateHash.h: equal at the end of two runs of one seed)

using nlohmann::json;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The raw value that starts at `begin`: up to a comment, reading JSON strings whole.
std::string_view RawValue(std::string_view line, size_t begin) {
    // Strings have to be followed, or a '#' inside one would end the value: `"a # b" # note` gives
    // `"a # b"`. Outside a string '#' counts only at the start or after a blank, so a#b stays
    // whole.
    bool inString = false;
    size_t i = begin;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not close the
            // string. At the end of the line this can push i past the size, which the std::min
            // below allows for.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '#' && (i == begin || IsBlank(line[i - 1]))) {
            break;
        }
    }
    return Trim(line.substr(begin, std::min(i, line.size()) - begin));
}

// Takes the whole text or nothing: "12a", "1.5", empty text and a number too large for int all
// give false. from_chars does not accept a leading plus, so it is cut off first. After a failure
// `out` may hold a partial number, such as 12 for "12a", so it counts only when the result is
// true.
bool ParseInt(std::string_view s, int& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

bool ParseFloat(std::string_view s, float& out) {
    std::string str(s);
    if (str.empty()) return false;
    char* end = nullptr;
    // The end pointer must reach the last character, so "1.5x" is refused. The finite test refuses
    // "inf", "nan" and numbers beyond a float's range such as 1e99, which would otherwise get into
    // positions and waiting times.
    out = std::strtof(str.c_str(), &end);
    return end == str.c_str() + str.size() && std::isfinite(out);
}

bool ParseBool(std::string_view s, bool& out) {
    // Only these four spellings pass. "True" or "yes" is refused and not quietly read as false.
    if (s == "true" || s == "1")
        out = true;
    else if (s == "false" || s == "0")
        out = false;
    else
        return false;
    return true;
}

// Accepts 0,3,4 with or without square brackets, and blanks around the items. Empty text and "[]"
// give an empty list, but an empty item is refused: "1,,2" and "1," both fail in ParseInt. On
// failure `out` keeps the items read so far, so it may be used only after true.
bool ParseIntList(std::string_view s, std::vector<int>& out, std::string& why) {
    s = Trim(s);
    if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = Trim(s.substr(1, s.size() - 2));
    out.clear();
    if (s.empty()) return true;
    while (true) {
        size_t comma = s.find(',');
        std::string_view item = Trim(s.substr(0, comma));
        int v = 0;
        if (!ParseInt(item, v)) {
            why = "'" + std::string(item) + "' is not a whole number (an int array is written 0,3,4)";
            return false;
        }
        out.push_back(v);
        if (comma == std::string_view::npos) return true;
        s.remove_prefix(comma + 1);
    }
}

json Vec(const Vector3& v) { return json::array({v.x, v.y, v.z}); }

// Euler angles come out of a quaternion with trigonometry noise (90.00001, 359.99998): a thousandth
// of a degree is below anything a scenario checks, and 360 reads as 0.
json Angles(const Vector3& e) {
    auto tidy = [](float a) {
        // Rounded in double, so that 90.00001f comes out as exactly 90. A tiny negative angle such
        // as -0.00001 rounds to -0.0, which the last line turns into a plain 0.0.
        double r = std::round(static_cast<double>(a) * 1000.0) / 1000.0;
        if (r >= 360.0) r -= 360.0;
        return r == 0 ? 0.0 : r;
    };
    return json::array({tidy(e.x), tidy(e.y), tidy(e.z)});
}

std::string Join(const std::vector<std::string>& items) {
    std::string s;
    for (auto& i : items) s += (s.empty() ? "" : ", ") + i;
    return s.empty() ? "none" : s;
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Lets a check end in one statement: it stores the reason and hands back the false that the
// command returns.
bool Refuse(std::string& why, std::string reason) {
    why = std::move(reason);
    return false;
}

// Objects below `t` along `path` (names separated by '/'), every same-named branch tried.
void WalkPath(Transform& t, std::string_view path, std::vector<GameObject*>& found) {
    // Without a slash `part` is the whole path and this level holds the targets; otherwise the
    // walk goes on below each match. "A/B" therefore collects each B under each A. An object that
    // is being destroyed is skipped together with its children.
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    for (Transform* c : t.children()) {
        GameObject& go = c->gameObject();
        if (go.name != part || !go.alive() || go.destroyPending()) continue;
        if (slash == std::string_view::npos)
            found.push_back(&go);
        else
            WalkPath(*c, path.substr(slash + 1), found);
    }
}

bool HasComponentOf(const GameObject& go, const TypeInfo& type) {
    // A derived type counts as the type asked for, and a component that waits for its destruction
    // no longer counts.
    for (auto& c : go.components())
        if (!c->destroyPending() && c->GetType().IsA(type)) return true;
    return false;
}

void WalkScene(Transform& t, const std::function<bool(GameObject&)>& visit, bool& stop) {
    // `stop` is shared by the whole recursion and by the caller's loop over the roots, so one
    // visit that returns false ends the entire search, not just this branch.
    if (stop) return;
    GameObject& go = t.gameObject();
    if (!go.alive() || go.destroyPending()) return;
    if (!visit(go)) {
        stop = true;
        return;
    }
    // Loops over a copy of the child list, so a visit that adds or removes children does not
    // invalidate the iteration.
    for (Transform* c : std::vector<Transform*>(t.children())) WalkScene(*c, visit, stop);
}

Component* FindComponent(GameObject& go, std::string_view typeName, std::string& why) {
    // Two failures are told apart in `why`: a name that the registry does not know as a component,
    // and a known type that this object lacks. Of several matches the first in the object's own
    // order wins, derived types included.
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent) {
        why = "unknown component type " + Quote(typeName);
        return nullptr;
    }
    for (auto& c : go.components())
        if (!c->destroyPending() && c->GetType().IsA(*type)) return c.get();
    why = Quote(go.name) + " has no " + std::string(typeName);
    return nullptr;
}

bool FindComponentField(GameObject& go, std::string_view typeName, const std::string& path, Component*& comp,
                        FieldAccess& field, std::string& why) {
    comp = FindComponent(go, typeName, why);
    if (!comp) return false;
    // On a miss the reason lists the component's fields, so a mistyped name can be put right from
    // the message alone. `comp` is set by then even though the result is false.
    if (FindField(*comp, path, field)) return true;
    why = std::string(typeName) + " on " + Quote(go.name) + " has no field " + Quote(path) +
          " (its fields: " + Join(FieldNames(*comp)) + ")";
    return false;
}

bool FindStateField(const std::string& path, FieldAccess& field, std::string& why) {
    if (!StateRecord::registered()) {
        why = "no shared game state is registered";
        return false;
    }
    if (path.empty()) {
        why = "state. needs a field name (state.FIELD)";
        return false;
    }
    if (StateRecord::FindField(path, field)) return true;
    why = "the shared game state (" + StateRecord::name() + ") has no field " + Quote(path);
    return false;
}

bool IsOperator(const ScenarioRunner::Token& t) {
    // A quoted token is never an operator, so `expect log "==" > 0` looks for log lines that
    // contain == and splits at the > instead.
    if (t.quoted) return false;
    const std::string& s = t.text;
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

bool NumbersEqual(const json& a, const json& b) {
    // Two whole numbers must match exactly, without the tolerance below. The JSON library keeps
    // signed and unsigned numbers apart, and a parsed 3 is unsigned while an int from the game is
    // signed. Such a pair meets as double; two signed numbers compare as int64_t.
    if (a.is_number_integer() && b.is_number_integer()) {
        if (a.is_number_unsigned() || b.is_number_unsigned()) return a.get<double>() == b.get<double>();
        return a.get<int64_t>() == b.get<int64_t>();
    }
    const double x = a.get<double>(), y = b.get<double>();
    // The allowed gap has a fixed part and one that grows with the values. For 100 and 100.001 it
    // is about 0.0001 + 0.001, so they count as equal, while 100 and 100.002 do not. Near zero
    // only the fixed 0.0001 is left.
    return std::fabs(x - y) <= 1e-4 + 1e-5 * std::max(std::fabs(x), std::fabs(y));
}

bool Equal(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return NumbersEqual(a, b);
    // Apart from numbers, the types must agree: true does not equal 1, and neither does "1". Array
    // elements come back to this function one by one, so a position is compared with the number
    // tolerance for each coordinate.
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Equal(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        // With equal sizes it is enough to find each key of `a` in `b`; an extra key in `b` would
        // mean one of `a` is missing there. The order of the keys plays no part.
        if (a.size() != b.size()) return false;
        for (auto& [key, value] : a.items()) {
            auto it = b.find(key);
            if (it == b.end() || !Equal(value, *it)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace

// ---- parsing ------------------------------------------------------------------------------

bool ScenarioRunner::Tokenize(std::string_view line, std::vector<Token>& out, size_t& contentEnd,
                              std::string& why) {
    // `key tap Space # jump` gives the tokens key, tap and Space, and contentEnd points at the
    // '#'. A token's begin and end are positions in the raw line, quotes included, so callers can
    // cut out the text exactly as it was written.
    out.clear();
    contentEnd = line.size();
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) break;
        // A '#' starts a comment only where a new token could start. Inside a token, as in a#b, it
        // is an ordinary character.
        if (line[i] == '#') {
            contentEnd = i;
            break;
        }
        Token t;
        t.begin = i;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            while (i < n && line[i] != '"') {
                // Only an escaped quote and an escaped backslash lose their leading backslash. Any
                // other one is kept, so "C:\temp" comes through unchanged.
                if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                t.text += line[i++];
            }
            if (i >= n) {
                why = "unterminated quote (the argument that starts at column " +
                      std::to_string(t.begin + 1) + ")";
                return false;
            }
            ++i;  // the closing quote; anything glued to it stays part of the argument
        }
        while (i < n && !IsBlank(line[i])) t.text += line[i++];
        t.end = i;
        out.push_back(std::move(t));
    }
    return true;
}

bool ScenarioRunner::ParseValue(std::string_view raw, json& out, std::string& why) {
    raw = Trim(raw);
    if (raw.empty()) {
        why = "a value is missing";
        return false;
    }
    // Parsed like the game's files, so a value nested thousands deep is refused, not recursed into.
    json j;
    std::string parseError;
    // JSON is tried first, so 7 becomes a number, true a bool and "7" a text. A bare word such as
    // Hub is not JSON and is taken as text further down, while Main Hub is refused because text
    // with blanks needs quotes.
    if (ParseJson(raw, j, parseError)) {
        out = std::move(j);
        return true;
    }
    // A value that opens like a string, an array or an object but does not parse is not taken for
    // a bare word: [1,2 is refused instead of becoming the text "[1,2".
    const bool bare = std::none_of(raw.begin(), raw.end(), IsBlank) && raw.front() != '"' &&
                      raw.front() != '[' && raw.front() != '{';
    if (bare) {
        out = std::string(raw);
        return true;
    }
    constexpr size_t kShown = 80;
    if (raw.size() > kShown) {
        why = "not a JSON value: " + std::string(raw.substr(0, kShown)) + "... (" + parseError + ")";
    } else {
        why = "not a JSON value: " + std::string(raw) + " (text with spaces goes in double quotes)";
    }
    return false;
}

json ScenarioRunner::Tidy(json value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (d == 0) return json(0.0);  // no "-0.0" for rotations that are merely close to zero
        // A float widened to double shows extra digits: 0.1f reads 0.10000000149011612. If the
        // double is exactly some float, the shortest text of that float is read back as a double,
        // here 0.1. A value that needs double precision fails the test and is returned as it is.
        const float f = static_cast<float>(d);
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            char buf[64];
            auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
            if (ec == std::errc()) return json(std::strtod(std::string(buf, p).c_str(), nullptr));
        }
        return value;
    }
    if (value.is_array() || value.is_object())
        for (auto& e : value) e = Tidy(std::move(e));
    return value;
}

bool ScenarioRunner::Compare(const json& a, std::string_view op, const json& b, bool& result,
                             std::string& why) {
    if (op == "==" || op == "!=") {
        // Equality accepts every pair of JSON values and gives no error for mixed types. For !=
        // the right side is false, so two unequal values give false == false, which is true.
        result = Equal(a, b) == (op == "==");
        return true;
    }
    int order = 0;  // -1 a < b, 0 equal, 1 a > b
    if (a.is_number() && b.is_number()) {
        // Asks for equality first, so that ordering agrees with ==: 100 < 100.001 is false and 100
        // <= 100.001 is true, because the two lie within the tolerance.
        order = NumbersEqual(a, b) ? 0 : (a.get<double>() < b.get<double>() ? -1 : 1);
    } else if (a.is_string() && b.is_string()) {
        // Text is ordered byte by byte: "Zoo" comes before "ant", and "10" before "9" when both
        // sides are strings.
        const int c = a.get<std::string>().compare(b.get<std::string>());
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        why = std::string("cannot order ") + a.type_name() + " and " + b.type_name() + " with " +
              std::string(op) + " (only numbers and strings)";
        return false;
    }
    if (op == "<")
        result = order < 0;
    else if (op == "<=")
        result = order <= 0;
    else if (op == ">")
        result = order > 0;
    else if (op == ">=")
        result = order >= 0;
    else {
        why = "unknown operator " + std::string(op);
        return false;
    }
    return true;
}

GameObject* ScenarioRunner::FindObject(std::string_view name, bool activeOnly, std::string& why) {
    if (!Engine::Exists()) {
        why = "no engine is running";
        return nullptr;
    }
    if (name.empty()) {
        why = "an object name is missing";
        return nullptr;
    }
    Engine& e = Engine::Get();
    // The active scene goes to the front, so when the same path exists in several loaded scenes,
    // its objects are considered first.
    std::vector<Scene*> scenes{&e.activeScene()};
    for (Scene* s : e.loadedScenes())
        if (s != &e.activeScene()) scenes.push_back(s);

    GameObject* inactive = nullptr;
    GameObject* found = nullptr;
    // Shared by all three ways of naming an object. The first active match ends the search by
    // returning false. The first inactive one is only remembered and is used when nothing active
    // matches and activeOnly is false, so `obj Door active` can answer false instead of failing.
    auto consider = [&](GameObject& go) {
        if (go.activeInHierarchy()) {
            found = &go;
            return false;
        }
        if (!inactive) inactive = &go;
        return true;
    };

    // "@Type" names an object by its component: the first one, parents before children, that has
    // the type or one derived from it. Only the active scene is searched here, unlike the two
    // other forms.
    if (name.front() == '@') {
        std::string_view typeName = name.substr(1);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent) {
            why = "unknown component type " + Quote(typeName);
            return nullptr;
        }
        bool stop = false;
        for (Transform* r : std::vector<Transform*>(e.activeScene().roots()))
            WalkScene(
                *r, [&](GameObject& go) { return HasComponentOf(go, *type) ? consider(go) : true; }, stop);
        if (found) return found;
        if (inactive && !activeOnly) return inactive;
        why = inactive ? "the object with a " + std::string(typeName) + " (" + Quote(inactive->name) +
                             ") is inactive"
                       : "no object in the active scene has a " + std::string(typeName);
        return nullptr;
    }

    // A path starts at a scene root: "World/Door" wants a root called World with a child called
    // Door. The leading slash is optional there, but in "/Door" it is what limits the name to
    // roots.
    if (name.find('/') != std::string_view::npos) {
        std::string_view path = name;
        if (path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::vector<GameObject*> matches;
        for (Scene* s : scenes)
            for (Transform* r : s->roots()) {
                GameObject& go = r->gameObject();
                if (go.name != rootName || !go.alive() || go.destroyPending()) continue;
                if (slash == std::string_view::npos)
                    matches.push_back(&go);
                else
                    WalkPath(*r, path.substr(slash + 1), matches);
            }
        for (GameObject* go : matches)
            if (!consider(*go)) break;
    } else {
        detail::ForEachGameObject(true,
                                  [&](GameObject& go) { return go.name == name ? consider(go) : true; });
    }
    if (found) return found;
    if (inactive && !activeOnly) return inactive;
    why = inactive ? Quote(name) + " is inactive" : "no object named " + Quote(name);
    return nullptr;
}

// ---- running --------------------------------------------------------------------------------

ScenarioRunner::ScenarioRunner(std::ostream& out, std::ostream& err, float frameSeconds)
    : out_(out), err_(err), frameSeconds_(frameSeconds) {
    // The listener captures `this`, so the destructor has to remove it. Each line is kept for the
    // log expression, and the last error is kept apart so that a failed load can name its cause.
    // The mutex covers both, as a log call may come from another thread.
    logToken_ = Debug::AddListener([this](LogType type, std::string_view line) {
        std::lock_guard lock(logMutex_);
        logLines_.emplace_back(line);
        if (type == LogType::Error) lastLogError_ = line;
    });
}

ScenarioRunner::~ScenarioRunner() { Debug::RemoveListener(logToken_); }

// Counts lines, not occurrences: a line that holds the text twice adds one. Lines are gathered
// from the runner's construction on, so those logged before the script began are included.
int ScenarioRunner::CountLog(std::string_view text) const {
    std::lock_guard lock(logMutex_);
    int n = 0;
    for (auto& l : logLines_)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

// The result tells only whether the script could be read. Lines that fail while it runs show in
// the counters, so a caller has to look at both.
bool ScenarioRunner::RunFile(const std::filesystem::path& file) {
    source_ = file.string();
    auto refuse = [&](const std::string& why) {
        ++errors_;
        lastError_ = why;
        err_ << "error: " << lastError_ << std::endl;
        return false;
    };
    std::error_code ec;
    // Tested before opening, because on some systems a directory opens as a stream and fails only
    // when read. With the error_code a missing path gives false and no exception; the open below
    // then reports it.
    if (std::filesystem::is_directory(file, ec))
        return refuse("the script " + file.string() + " is a directory, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("cannot read the script " + file.string());
    std::stringstream buf;
    buf << in.rdbuf();
    // An empty file sets the fail bit on `buf`, not the bad bit on `in`, so it passes this test
    // and runs as zero lines.
    if (in.bad()) return refuse("cannot read the script " + file.string());
    RunText(buf.str(), file.string());
    return true;
}

void ScenarioRunner::RunText(std::string_view text, const std::string& sourceName) {
    source_ = sourceName;
    // Editors may start a UTF-8 file with a byte-order mark; it is not part of the first command.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Blank lines stay in the list, so index + 1 is the number an editor shows. A newline at the
    // very end adds no further line: "a\nb\n" gives two.
    std::vector<std::string_view> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        RunLine(lines[i], static_cast<int>(i + 1));
        // Lines after a quit are not run. Those that hold a command, or cannot even be cut into
        // tokens, are counted and reported together as one error. If only blank lines and comments
        // are left, the quit is a normal end of the script.
        if (!Application::quitRequested()) continue;
        int left = 0;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            std::vector<Token> t;
            size_t end = 0;
            std::string why;
            if (!Tokenize(lines[j], t, end, why) || !t.empty()) ++left;
        }
        if (left > 0)
            Fail(static_cast<int>(i + 1), "the game quit (Application.Quit) here; " + std::to_string(left) +
                                              " later line(s) were not run");
        if (left > 0) ++errors_;
        break;
    }
}

// Prints and remembers the reason but counts nothing: the caller raises errors_ or failed_ itself.
// It always gives false, so a caller can return the call directly.
bool ScenarioRunner::Fail(int lineNumber, const std::string& why) {
    lastError_ = why;
    err_ << "error: " << source_ << ":" << lineNumber << ": " << why << std::endl;
    return false;
}

bool ScenarioRunner::RunLine(std::string_view line, int lineNumber) {
    std::vector<Token> t;
    size_t contentEnd = 0;
    std::string why;
    // The command is not known before the line is cut, so an open quote counts as an error even on
    // an expect line.
    if (!Tokenize(line, t, contentEnd, why)) {
        ++errors_;
        return Fail(lineNumber, why);
    }
    if (t.empty()) return true;
    bool isExpect = t[0].text == "expect" && !t[0].quoted;
    // A recording writes the lines that change the game as they are (their own frames, a load's,
    // run again when they are replayed); `frames` and `seconds` are counted frame by frame.
    static const std::set<std::string, std::less<>> kRecorded = {
        "prefs", "load",  "key", "button", "axis",  "mouse",   "click", "call",
        "set",   "place", "pad", "look",   "wheel", "release", "focus"};
    const bool recorded = recorder_ && !t[0].quoted && kRecorded.count(t[0].text) > 0;
    bool ok = false;
    try {
        // While this is set, Frame does not report to the recorder: the frame that load runs comes
        // back by itself when the recorded line is replayed. It is cleared after the catch, so an
        // exception cannot leave it set for later lines.
        recordingCommand_ = recorded;
        ok = isExpect ? Expect(t, line, why) : Execute(t, line, why);
    } catch (const std::exception& e) {
        // An exception becomes the reason of this one line, and the script goes on with the next.
        ok = false;
        why = std::string("it threw: ") + e.what();
    }
    recordingCommand_ = false;
    // Written only after success, so a refused command does not enter the recording. Cutting at
    // contentEnd drops a trailing comment.
    if (recorded && ok) recorder_->Line(std::string(line.substr(0, contentEnd)));
    // An expect that cannot be evaluated, for instance because its object is missing, counts as
    // failed just like one with a wrong value. Other commands that fail are counted in errors_.
    if (isExpect) {
        if (ok) {
            ++passed_;
            return true;
        }
        ++failed_;
        return Fail(lineNumber, why);
    }
    if (ok) return true;
    ++errors_;
    return Fail(lineNumber, why);
}

// The order matters: the device events of the lines before are closed off first, and the recorder
// hears of the frame before the engine changes the game. Each call passes the same frameSeconds_,
// so game time does not depend on the speed of the machine.
void ScenarioRunner::Frame() {
    devices_.EndOfEvents();
    if (recorder_ && !recordingCommand_) recorder_->BeforeFrame();
    // Frames here take no real time: a background load would otherwise finish after a number of
    // frames that depends on the machine.
    SceneManager::WaitForBackgroundReads();
    Engine::Get().Frame(frameSeconds_);
}

void ScenarioRunner::Frames(int n) {
    // A quit requested during a frame ends the loop early. The command still counts as done, and
    // RunText deals with the lines that are left.
    for (int i = 0; i < n && !Application::quitRequested(); ++i) Frame();
}

// Lines that could not run are counted in errors_ and do not appear in this summary.
void ScenarioRunner::Finish() { out_ << passed_ << " passed, " << failed_ << " failed" << std::endl; }

namespace {
// Both counts include the command word itself, so `frames N` wants 2.
bool Usage(size_t have, size_t want, const char* usage, std::string& why) {
    if (have == want) return true;
    why = std::string("usage: ") + usage;
    return false;
}
}  // namespace

// Compares the command word with each branch in turn. A branch that matches returns by itself, so
// the message at the end is reached only by an unknown word. False means that `why` holds the
// reason, which RunLine prints.
bool ScenarioRunner::Execute(const std::vector<Token>& t, std::string_view line, std::string& why) {
    const std::string& cmd = t[0].text;
    const size_t n = t.size();
    if (cmd == "prefs") return Prefs(t, why);
    if (cmd == "load") return Load(t, why);
    if (cmd == "frames") {
        if (!Usage(n, 2, "frames N", why)) return false;
        int count = 0;
        if (!ParseInt(t[1].text, count) || count < 0) {
            why = "frames needs a whole number of frames, 0 or more (got " + Quote(t[1].text) + ")";
            return false;
        }
        Frames(count);
        return true;
    }
    if (cmd == "seconds") return Seconds(t, why);
    if (cmd == "key") {
        if (!Usage(n, 3, "key down|up|tap KEY", why)) return false;
        KeyCode key;
        if (!KeyCodeFromName(t[2].text, key)) {
            why =
                "unknown key " + Quote(t[2].text) +
                " (keys: A..Z, Alpha0..Alpha9, Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, "
                "LeftControl, RightControl, LeftAlt, UpArrow, DownArrow, LeftArrow, RightArrow, F1..F12, "
                "Mouse0..Mouse2)";
            return false;
        }
        const std::string& how = t[1].text;
        if (how == "down")
            devices_.SetKey(key, true);
        else if (how == "up")
            devices_.SetKey(key, false);
        else if (how == "tap") {
            // No frame runs between the press and the release. A key that has to be held while the
            // game moves on needs `key down`, then `frames N`, then `key up`.
            devices_.SetKey(key, true);
            devices_.SetKey(key, false);
        } else
            return Refuse(why, "usage: key down|up|tap KEY");
        return true;
    }
    if (cmd == "button") {
        if (!Usage(n, 3, "button down|up|tap NAME", why)) return false;
        const std::string& how = t[1].text;
        if (how == "down")
            Input::SetButton(t[2].text, true);
        else if (how == "up")
            Input::SetButton(t[2].text, false);
        else if (how == "tap") {
            Input::SetButton(t[2].text, true);
            Input::SetButton(t[2].text, false);
        } else
            return Refuse(why, "usage: button down|up|tap NAME");
        return true;
    }
    if (cmd == "axis") {
        if (!Usage(n, 3, "axis NAME VALUE", why)) return false;
        float v = 0;
        if (!ParseFloat(t[2].text, v))
            return Refuse(why, "axis needs a number (got " + Quote(t[2].text) + ")");
        Input::SetAxis(t[1].text, v);
        return true;
    }
    if (cmd == "mouse") {
        if (!Usage(n, 3, "mouse X Y", why)) return false;
        float x = 0, y = 0;
        if (!ParseFloat(t[1].text, x) || !ParseFloat(t[2].text, y))
            return Refuse(why, "mouse needs two numbers (pixels from the bottom-left corner)");
        Input::SetMousePosition({x, y, 0});
        return true;
    }
    if (cmd == "pad") {
        // A game controller as the window feeds it: pad button NAME down|up, pad axis NAME VALUE, pad gone.
        if (n == 2 && t[1].text == "gone") {
            devices_.ReleaseController();
            return true;
        }
        if (n == 4 && t[1].text == "button" && (t[3].text == "down" || t[3].text == "up")) {
            devices_.SetControllerButton(t[2].text, t[3].text == "down");
            return true;
        }
        float v = 0;
        if (n == 4 && t[1].text == "axis" && ParseFloat(t[3].text, v)) {
            devices_.SetControllerAxis(t[2].text, v);
            return true;
        }
        return Refuse(why, "usage: pad button NAME down|up, pad axis NAME VALUE, pad gone");
    }
    if (cmd == "look" || cmd == "wheel") {
        // Mouse motion in pixels (y up) and wheel notches, as the window feeds them.
        float a = 0, b = 0;
        if (cmd == "look" && n == 3 && ParseFloat(t[1].text, a) && ParseFloat(t[2].text, b)) {
            devices_.AddMouseMotion(a, b);
            return true;
        }
        if (cmd == "wheel" && n == 2 && ParseFloat(t[1].text, a)) {
            devices_.AddWheel(a);
            return true;
        }
        return Refuse(why, cmd == "look" ? "usage: look DX DY (pixels)" : "usage: wheel NOTCHES");
    }
    if (cmd == "release") {
        if (n != 2 || t[1].text != "all") return Refuse(why, "usage: release all");
        devices_.ReleaseAll();
        return true;
    }
    if (cmd == "focus") {
        if (n != 2 || (t[1].text != "on" && t[1].text != "off")) return Refuse(why, "usage: focus on|off");
        // Set before the broadcast, so a handler that reads Application::isFocused already sees
        // the new value.
        Application::isFocused = t[1].text == "on";
        Engine::Get().BroadcastApplicationFocus(Application::isFocused);
        return true;
    }
    if (cmd == "click") return Click(t, why);
    if (cmd == "call") return Call(t, why);
    if (cmd == "set") return Set(t, line, why);
    if (cmd == "place") return Place(t, why);
    if (cmd == "print") {
        if (n < 2) return Refuse(why, "usage: print EXPRESSION");
        json v;
        if (!Evaluate(t, 1, n, v, why)) return false;
        // The expression is echoed as it was written, quotes included, by cutting the raw line
        // from the first argument to the last. With 5 stored, `print prefs.int coins` prints
        // `prefs.int coins = 5`.
        std::string_view expr = line.substr(t[1].begin, t[n - 1].end - t[1].begin);
        out_ << expr << " = " << Tidy(std::move(v)).dump() << std::endl;
        return true;
    }
    if (cmd == "screenshot") {
        if (!Usage(n, 2, "screenshot PATH", why)) return false;
        // Without an installed hook there is nothing to draw with, so the line is refused and
        // cannot pass without writing a picture.
        if (!screenshot_) return Refuse(why, "rendering is not available in this build");
        std::string error;
        if (!screenshot_(t[1].text, error))
            return Refuse(why, "screenshot " + t[1].text + " failed" + (error.empty() ? "" : ": " + error));
        return true;
    }
    why = "unknown command " + Quote(cmd) +
          " (commands: prefs, load, frames, seconds, key, button, axis, mouse, pad, look, wheel, release, "
          "focus, click, call, set, place, print, expect, screenshot)";
    return false;
}

bool ScenarioRunner::Evaluate(const std::vector<Token>& t, size_t from, size_t to, json& out,
                              std::string& why) {
    // Reads the tokens from `from` up to but not including `to`: print passes all the rest of its
    // line, expect stops at its operator. The first token picks the kind of value and argc counts
    // those after it, so `obj Door tag` has an argc of 2.
    const std::string& head = t[from].text;
    const size_t argc = to - from - 1;  // arguments after the head
    auto arg = [&](size_t i) -> const std::string& { return t[from + 1 + i].text; };

    if (head.rfind("state.", 0) == 0 || head == "state") {
        if (argc != 0) return Refuse(why, "usage: state.FIELD");
        FieldAccess f;
        // Both `state` and `state.` give an empty name here, which FindStateField refuses with a
        // hint, while state.coins gives coins.
        if (!FindStateField(head.size() > 6 ? head.substr(6) : "", f, why)) return false;
        out = FieldToJson(f, RefWriter{});
        return true;
    }
    if (head == "stats" || head.rfind("stats.", 0) == 0) {
        if (argc != 0) return Refuse(why, "usage: stats.NAME");
        const PhaseTimes& t = Engine::Get().lastPhaseTimes();
        json all = {{"frameMs", t.frameMs},
                    {"fixedSteps", t.fixedSteps},
                    {"drawCalls", t.drawCalls},
                    {"triangles", t.triangles}};
        // Each phase adds its time under its own name with Ms appended, so a new phase appears
        // here without a change. The full set is built even for a single figure, because the
        // refusal below lists all the names.
        for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p)
            all[std::string(PhaseTimes::Name(static_cast<FramePhase>(p))) + "Ms"] = t.ms[p];
        if (head == "stats") {
            out = all;
            return true;
        }
        const std::string name = head.substr(6);
        if (!all.contains(name)) {
            std::string names;
            for (const auto& [k, v] : all.items()) names += (names.empty() ? "" : ", ") + k;
            return Refuse(why, "unknown figure " + Quote(name) + " of the last frame (" + names + ")");
        }
        out = all[name];
        return true;
    }
    if (head == "hash") {
        if (argc != 0) return Refuse(why, "usage: hash");
        out = StateHashText();
        return true;
    }
    if (head == "scene" || head == "scene.name" || head == "scene.index") {
        if (argc != 0) return Refuse(why, "usage: scene");
        ActiveSceneInfo s = SceneManager::GetActiveScene();
        if (head == "scene.name")
            out = s.name;
        else if (head == "scene.index")
            out = s.buildIndex;
        else
            out = json{{"name", s.name}, {"index", s.buildIndex}};
        return true;
    }
    if (head.rfind("prefs.", 0) == 0) {
        const std::string kind = head.substr(6);
        if (argc != 1)
            return Refuse(why, "usage: prefs." + (kind.empty() ? std::string("KIND") : kind) + " KEY");
        const std::string& key = arg(0);
        if (kind == "int")
            out = PlayerPrefs::GetInt(key);
        else if (kind == "float")
            out = PlayerPrefs::GetFloat(key);
        else if (kind == "string")
            out = PlayerPrefs::GetString(key);
        else if (kind == "bool")
            out = ArrayPrefs::GetBool(key);
        else if (kind == "intarray")
            out = ArrayPrefs::GetIntArray(key);
        else if (kind == "has")
            out = PlayerPrefs::HasKey(key);
        else
            return Refuse(why,
                          "unknown prefs kind " + Quote(kind) + " (int, float, string, bool, intarray, has)");
        return true;
    }
    if (head == "obj") {
        if (argc != 2)
            return Refuse(why, "usage: obj NAME position|rotation|active|activeSelf|tag|layer|exists");
        const std::string& prop = arg(1);
        std::string notFound;
        GameObject* go = FindObject(arg(0), false, notFound);
        // Answered before a missing object is refused, so a script can expect false here, while
        // the other properties fail without the object. An inactive object counts as existing.
        if (prop == "exists") {
            out = go != nullptr;
            return true;
        }
        if (!go) return Refuse(why, notFound);
        if (prop == "position")
            out = Vec(go->transform().position());
        else if (prop == "rotation")
            out = Angles(go->transform().eulerAngles());
        else if (prop == "active")
            out = go->activeInHierarchy();
        else if (prop == "activeSelf")
            out = go->activeSelf();
        else if (prop == "tag")
            out = go->tag;
        else if (prop == "layer")
            out = go->layer;
        else
            return Refuse(why, "unknown object property " + Quote(prop) +
                                   " (position, rotation, active, activeSelf, tag, layer, exists)");
        return true;
    }
    if (head == "field") {
        if (argc != 3) return Refuse(why, "usage: field NAME COMPONENT FIELD");
        GameObject* go = FindObject(arg(0), false, why);
        if (!go) return false;
        Component* c = nullptr;
        FieldAccess f;
        if (!FindComponentField(*go, arg(1), arg(2), c, f, why)) return false;
        out = FieldToJson(f, RefWriter{});
        return true;
    }
    if (head == "anim") {
        if (argc != 2) return Refuse(why, "usage: anim NAME PARAMETER");
        GameObject* go = FindObject(arg(0), false, why);
        if (!go) return false;
        Animator* animator = go->GetComponent<Animator>();
        if (!animator) animator = go->GetComponentInChildren<Animator>(true);
        if (!animator) return Refuse(why, Quote(go->name) + " has no Animator");
        const AnimatorController* controller = animator->controller();
        const std::string& name = arg(1);
        // The name is looked up among the controller's parameters first, so a mistyped one is
        // refused with the list of valid names. The declared type then picks the getter, and
        // anything but Float and Int is read as a bool. Without a controller the list reads
        // "none".
        if (controller)
            for (const auto& p : controller->parameters) {
                if (p.name != name) continue;
                using Type = AnimatorController::ParamType;
                if (p.type == Type::Float)
                    out = animator->GetFloat(name);
                else if (p.type == Type::Int)
                    out = animator->GetInteger(name);
                else
                    out = animator->GetBool(name);
                return true;
            }
        std::vector<std::string> names;
        if (controller)
            for (const auto& p : controller->parameters) names.push_back(p.name);
        return Refuse(why, "the Animator of " + Quote(go->name) + " has no parameter " + Quote(name) +
                               " (parameters: " + Join(names) + ")");
    }
    if (head == "log") {
        if (argc != 1) return Refuse(why, "usage: log TEXT");
        out = CountLog(arg(0));
        return true;
    }
    why = "unknown expression " + Quote(head) +
          " (state.FIELD, stats.NAME, hash, scene, prefs.KIND KEY, obj NAME PROPERTY, field NAME COMPONENT "
          "FIELD, anim "
          "NAME "
          "PARAMETER, log TEXT)";
    return false;
}

bool ScenarioRunner::Expect(const std::vector<Token>& t, std::string_view line, std::string& why) {
    size_t op = 0;
    // The first unquoted operator splits the line. In `expect prefs.int coins >= 5` it is token 3,
    // so tokens 1 and 2 are the expression and the value starts at token 4. An index of 0 or 1
    // means that there is no operator or nothing in front of it.
    for (size_t i = 1; i < t.size(); ++i)
        if (IsOperator(t[i])) {
            op = i;
            break;
        }
    if (op <= 1 || op + 1 >= t.size()) {
        why = "usage: expect EXPRESSION ==|!=|<|<=|>|>= VALUE";
        return false;
    }
    json actual;
    if (!Evaluate(t, 1, op, actual, why)) return false;
    json expected;
    // The value is cut from the raw line because the token has lost its quotes and ends at a
    // blank. This way "7" stays text, and [0, 1.5, 0] is read as one array.
    if (!ParseValue(RawValue(line, t[op + 1].begin), expected, why)) return false;
    // Tidied before the comparison, so a failure message shows the very value that was compared.
    actual = Tidy(std::move(actual));
    bool result = false;
    if (!Compare(actual, t[op].text, expected, result, why)) return false;
    if (result) return true;
    std::string_view expr = line.substr(t[1].begin, t[op - 1].end - t[1].begin);
    why = "expect failed: " + std::string(expr) + " is " + actual.dump() + ", expected " + t[op].text + " " +
          expected.dump();
    return false;
}

bool ScenarioRunner::Prefs(const std::vector<Token>& t, std::string& why) {
    const size_t n = t.size();
    if (n < 2)
        return Refuse(why,
                      "usage: prefs set-int|set-float|set-string|set-bool|set-intarray KEY VALUE, prefs "
                      "delete KEY, prefs clear");
    const std::string& sub = t[1].text;
    if (sub == "clear") {
        if (!Usage(n, 2, "prefs clear", why)) return false;
        PlayerPrefs::DeleteAll();
        return true;
    }
    if (sub == "delete") {
        if (!Usage(n, 3, "prefs delete KEY", why)) return false;
        PlayerPrefs::DeleteKey(t[2].text);
        return true;
    }
    if (sub.rfind("set-", 0) != 0)
        return Refuse(why, "unknown prefs command " + Quote(sub) +
                               " (set-int, set-float, set-string, set-bool, set-intarray, delete, clear)");
    // The count is checked before any conversion, and the usage text is built from the word as
    // typed, so one check serves all the set- forms.
    if (!Usage(n, 4, ("prefs " + sub + " KEY VALUE").c_str(), why)) return false;
    const std::string& key = t[2].text;
    // Taken from the token without its quotes, unlike the values of set and expect. An array with
    // blanks must therefore be quoted as one argument, "[0, 3, 4]", while 0,3,4 needs no quotes.
    const std::string& value = t[3].text;
    if (sub == "set-int") {
        int v = 0;
        if (!ParseInt(value, v)) return Refuse(why, Quote(value) + " is not a whole number");
        PlayerPrefs::SetInt(key, v);
    } else if (sub == "set-float") {
        float v = 0;
        if (!ParseFloat(value, v)) return Refuse(why, Quote(value) + " is not a number");
        PlayerPrefs::SetFloat(key, v);
    } else if (sub == "set-string") {
        PlayerPrefs::SetString(key, value);
    } else if (sub == "set-bool") {
        bool v = false;
        if (!ParseBool(value, v)) return Refuse(why, Quote(value) + " is not true or false");
        ArrayPrefs::SetBool(key, v);
    } else if (sub == "set-intarray") {
        std::vector<int> v;
        if (!ParseIntList(value, v, why)) return false;
        ArrayPrefs::SetIntArray(key, v);
    } else {
        return Refuse(why, "unknown prefs command " + Quote(sub) +
                               " (set-int, set-float, set-string, set-bool, set-intarray, delete, clear)");
    }
    return true;
}

bool ScenarioRunner::Load(const std::vector<Token>& t, std::string& why) {
    if (!Usage(t.size(), 2, "load NAME|INDEX", why)) return false;
    {
        // The old error is wiped so that a failed load is not blamed on an earlier line. The lock
        // ends with this block, before the load starts, because the listener takes the same mutex
        // for each line logged meanwhile.
        std::lock_guard lock(logMutex_);
        lastLogError_.clear();
    }
    int index = -1;
    // An unquoted 3 is a build index, while a quoted "3" is the name of a scene. A number too
    // large for int fails in ParseInt and is looked up as a name as well.
    const bool byIndex = !t[1].quoted && ParseInt(t[1].text, index);
    const bool ok = byIndex ? SceneManager::LoadSceneNow(index) : SceneManager::LoadSceneNow(t[1].text);
    if (!ok) {
        std::lock_guard lock(logMutex_);
        why = (byIndex ? "scene " + t[1].text : "scene " + Quote(t[1].text)) + " could not be loaded" +
              (lastLogError_.empty() ? "" : ": " + lastLogError_);
        return false;
    }
    // Runs only after a successful load, so the next line of the script meets a scene that has
    // already been through a frame.
    Frame();
    return true;
}

bool ScenarioRunner::Seconds(const std::vector<Token>& t, std::string& why) {
    if (!Usage(t.size(), 2, "seconds S", why)) return false;
    float seconds = 0;
    if (!ParseFloat(t[1].text, seconds) || seconds < 0)
        return Refuse(why, "seconds needs a number of seconds, 0 or more (got " + Quote(t[1].text) + ")");
    // The wait is bounded: it fails with the reason when the time scale is 0, when game time stops
    // advancing (a tiny --fixed-dt, or a clock too large for its steps), or after kMaxSecondsFrames frames.
    const float start = Time::time;
    const float end = start + seconds;
    long frames = 0, stalled = 0;
    auto progress = [&] {
        std::ostringstream o;
        o << "after " << frames << " frame" << (frames == 1 ? "" : "s") << " only " << (Time::time - start)
          << " of " << seconds << " s of game time passed";
        return o.str();
    };
    // The small slack forgives rounding: at 0.4999995 of 0.5 s the wait is over and no further
    // frame runs. A quit also ends the wait, without an error from here.
    while (Time::time + 1e-6f < end && !Application::quitRequested()) {
        // Tested in each round, because the game can stop its own clock in the middle of the wait.
        // The message then tells how much time had passed until that point.
        if (Time::timeScale <= 0) {
            why = "the time scale is 0, so game time does not pass" +
                  (Time::time > start ? " (it stopped after " + std::to_string(Time::time - start) + " s)"
                                      : std::string()) +
                  "; use frames N";
            return false;
        }
        if (frames >= kMaxSecondsFrames) {
            std::ostringstream scale;
            scale << Time::timeScale;
            return Refuse(why, "seconds " + t[1].text + ": " + progress() + " (time scale " + scale.str() +
                                   "); use frames N");
        }
        const float before = Time::time;
        Frame();
        ++frames;
        // Only frames in a row count: a single step forward sets the counter back to 0. A float
        // clock stands still once a step is too small to add, as 16384 + 0.0001 rounds back to
        // 16384.
        stalled = Time::time > before ? 0 : stalled + 1;
        if (stalled >= kStalledFrames)
            return Refuse(why, "seconds " + t[1].text + ": game time stopped advancing; " + progress());
    }
    return true;
}

bool ScenarioRunner::Set(const std::vector<Token>& t, std::string_view line, std::string& why) {
    FieldAccess field;
    std::string what;
    size_t valueToken = 0;
    // The two forms differ only in how they find the field. valueToken then marks where the value
    // starts: 2 after state.FIELD, 4 after object, component and field.
    if (t.size() >= 2 && t[1].text.rfind("state.", 0) == 0) {
        if (t.size() < 3) return Refuse(why, "usage: set state.FIELD VALUE");
        if (!FindStateField(t[1].text.substr(6), field, why)) return false;
        what = t[1].text;
        valueToken = 2;
    } else {
        if (t.size() < 5)
            return Refuse(why, "usage: set OBJECT COMPONENT FIELD VALUE (or set state.FIELD VALUE)");
        GameObject* go = FindObject(t[1].text, false, why);
        if (!go) return false;
        Component* c = nullptr;
        if (!FindComponentField(*go, t[2].text, t[3].text, c, field, why)) return false;
        what = t[2].text + "." + t[3].text + " on " + Quote(go->name);
        valueToken = 4;
    }
    json value;
    // Cut from the raw line as in Expect, so quotes decide between text and number, and everything
    // up to a comment belongs to the value.
    if (!ParseValue(RawValue(line, t[valueToken].begin), value, why)) return false;
    RefResolver refs;
    // A value that refers to an object names it the way commands do, with paths, "@Type" and
    // inactive objects included. The lookup's own reason is dropped; the one reported comes from
    // FieldFromJson.
    refs.findObject = [](const std::string& name) -> GameObject* {
        std::string ignored;
        return FindObject(name, false, ignored);
    };
    std::string reason;
    if (!FieldFromJson(field, value, refs, reason)) return Refuse(why, "cannot set " + what + ": " + reason);
    return true;
}

bool ScenarioRunner::Place(const std::vector<Token>& t, std::string& why) {
    if (t.size() != 5 && t.size() != 6) return Refuse(why, "usage: place OBJECT X Y Z [YAW]");
    GameObject* go = FindObject(t[1].text, false, why);
    if (!go) return false;
    float v[4] = {0, 0, 0, 0};
    // All numbers are read before anything moves, so a bad one leaves the object where it was.
    // Token 2 lands in v[0], and with six tokens the last one lands in v[3], the yaw.
    for (size_t i = 2; i < t.size(); ++i)
        if (!ParseFloat(t[i].text, v[i - 2]))
            return Refuse(why, "place needs numbers: X Y Z and an optional yaw in degrees (got " +
                                   Quote(t[i].text) + ")");
    const Vector3 at{v[0], v[1], v[2]};
    Transform& tr = go->transform();
    tr.SetPosition(at);
    // The yaw replaces the whole rotation, so any tilt is lost too. Without a yaw the object keeps
    // the rotation it had.
    if (t.size() == 6) tr.SetRotation(Quaternion::Euler(0, v[3], 0));
    // Put down, not thrown: a body keeps no speed from before, an agent plans from the new point.
    if (Rigidbody* body = go->GetComponent<Rigidbody>(); body && !body->isKinematic) {
        body->velocity = Vector3::zero();
        body->angularVelocity = Vector3::zero();
    }
    if (NavMeshAgent* agent = go->GetComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled())
        agent->Warp(at);
    return true;
}

bool ScenarioRunner::Call(const std::vector<Token>& t, std::string& why) {
    if (t.size() != 4 && t.size() != 5) return Refuse(why, "usage: call OBJECT COMPONENT METHOD [ARGUMENT]");
    GameObject* go = FindObject(t[1].text, false, why);
    if (!go) return false;
    Component* c = FindComponent(*go, t[2].text, why);
    if (!c) return false;
    const TypeInfo& type = c->GetType();
    const std::string& name = t[3].text;
    const MethodInfo* m = type.FindMethod(name);
    if (!m) {
        std::vector<std::string> names;
        // Climbs through the base types, so the message names inherited methods as well as the
        // component's own.
        for (const TypeInfo* ti = &type; ti; ti = ti->base)
            for (auto& mi : ti->methods) names.push_back(mi.name);
        return Refuse(why, t[2].text + " has no method " + Quote(name) +
                               " callable by name (methods: " + Join(names) + ")");
    }
    MethodArg arg;
    const std::string full = t[2].text + "." + name;
    // The number of arguments has to fit the method exactly. An argument that was silently ignored
    // would let a mistaken script line pass.
    if (m->arity == 0 && t.size() == 5) return Refuse(why, full + " takes no argument");
    if (m->arity == 1) {
        if (t.size() != 5)
            return Refuse(why, full + " takes one argument (" + FieldKindName(m->paramKind) + ")");
        const std::string& a = t[4].text;
        switch (m->paramKind) {
            case FieldKind::Bool: {
                bool b = false;
                if (!ParseBool(a, b)) return Refuse(why, full + " takes true or false, not " + Quote(a));
                arg = b;
                break;
            }
            case FieldKind::Int: {
                int i = 0;
                if (!ParseInt(a, i)) return Refuse(why, full + " takes a whole number, not " + Quote(a));
                arg = i;
                break;
            }
            case FieldKind::Float: {
                float f = 0;
                if (!ParseFloat(a, f)) return Refuse(why, full + " takes a number, not " + Quote(a));
                arg = f;
                break;
            }
            default:
                // A parameter kind without a case of its own gets the token's text unchanged, with
                // the quotes already removed, and no check is made here.
                arg = a;
                break;
        }
    }
    try {
        m->invoke(*c, arg);
    } catch (const std::exception& e) {
        // Caught here and not left to RunLine, so that the engine's report names this component
        // and method, and the script's error names the object too.
        Engine::ReportException(c, name.c_str(), e);
        return Refuse(why, full + " on " + Quote(go->name) + " threw: " + e.what());
    }
    return true;
}

bool ScenarioRunner::Click(const std::vector<Token>& t, std::string& why) {
    if (!Usage(t.size(), 2, "click NAME", why)) return false;
    // Wants an active object, unlike call, set and place: when only an inactive one has the name,
    // the line fails and says so.
    GameObject* go = FindObject(t[1].text, true, why);
    if (!go) return false;
    auto* target = go->GetComponent<ClickTarget>();
    if (!target) return Refuse(why, Quote(go->name) + " has nothing to click (no button)");
    const std::string what = target->GetType().name + " on " + Quote(go->name);
    // Both conditions are checked before the click, so a disabled button fails the line with a
    // reason and its handler does not run.
    if (!target->enabled()) return Refuse(why, what + " is disabled");
    if (!target->interactable()) return Refuse(why, what + " is not interactable");
    try {
        target->Click();
    } catch (const std::exception& e) {
        Engine::ReportException(target, "Click", e);
        return Refuse(why, what + " threw: " + e.what());
    }
    return true;
}
