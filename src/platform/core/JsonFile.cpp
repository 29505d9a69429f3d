/*
 * Turns JSON text into values and reads typed fields from them, falling back to the caller's
 * default when a field is missing or unusable. ReadJsonFile loads a file and passes its text to
 * ParseJson, which checks the nesting depth before it lets the parser run. JsonFloat and JsonInt
 * do the narrowing to the game's number types without logging. DataReader builds on them: it
 * decides whether a failure is one of kind or of range, and sends the message to the error log
 * through WrongKind or Problem.
 */
#include "platform/core/JsonFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/core/Log.h"

namespace {
// The deepest nesting of arrays and objects in the text, stopping as soon as it passes `cap`.
// Brackets inside strings do not count; text that is not JSON is left to the parser to refuse.
int NestingDepth(std::string_view text, int cap) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash inside a string also skips the character after it, so an escaped quote does
        // not end the string and a bracket behind it is still not counted.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a cap of 64 the scan ends at the 65th open level and returns 65, which is
            // enough for the caller to refuse the text.
            if (deepest > cap) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}
}  // namespace

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& why) {
    if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
        why = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // The parser reports failure by throwing, before the assignment takes place, so out keeps its
    // old value.
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // also a number too large for a double (1e400)
        why = std::string("not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot be read (missing file?)";
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return ParseJson(text, out, why);
}

bool JsonFloat(const nlohmann::json& v, float& out, float min, float max) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    // Compared as a double, before narrowing, because a value such as 1e39 fits a double but not a
    // float. The negated form also refuses NaN, for which both comparisons are false.
    if (!(d >= min && d <= max)) return false;
    out = static_cast<float>(d);
    return true;
}

bool JsonInt(const nlohmann::json& v, int& out, int min, int max) {
    // Tested first because the library's is_number_integer is also true for unsigned values, and
    // one above the int64_t maximum would turn negative if read as signed.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        // A negative max has to be caught before the cast, which would turn it into a huge limit.
        if (max < 0 || u > static_cast<uint64_t>(max)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        if (n < min || n > max) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // A number written as 3.0 is accepted as 3, while 3.5 differs from its floor and is
        // refused. The range test comes first, so the cast below stays within int.
        if (!(d >= min && d <= max) || d != std::floor(d)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}

DataReader::DataReader(std::string file, std::string place, std::string note, Kinds kinds)
    : file_(std::move(file)), place_(std::move(place)), note_(std::move(note)), kinds_(kinds) {}

// Silent for a reader made with KindsReported; range errors that go straight to Problem are still
// logged.
void DataReader::WrongKind(const std::string& field, const std::string& why) const {
    if (kinds_ == ReportKinds) Problem(field, why);
}

void DataReader::Problem(const std::string& field, const std::string& why) const {
    std::string line = file_ + ":";
    // The separator becomes a comma once a place is written, so with no place the field follows
    // the file name directly.
    const char* sep = " ";
    if (!place_.empty()) line += sep + place_, sep = ", ";
    if (!field.empty()) line += sep + ("field '" + field + "'");
    Debug::LogError(line, ": ", why, note_.empty() ? "" : "; ", note_);
}

namespace {
// The stream's default six digits keep the limits readable: a float 0.1 widened to double prints
// as 0.1, not with its rounding tail.
std::string Range(double min, double max) {
    auto text = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    return text(min) + ".." + text(max);
}
}  // namespace

bool DataReader::Bool(const nlohmann::json& item, const char* key, bool fallback) const {
    // In this library find gives end() for a value that is not an object, so such an item yields
    // the fallback without a line.
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    WrongKind(key, "wrong kind of value: expected true or false");
    return fallback;
}

float DataReader::Float(const nlohmann::json& item, const char* key, float fallback, float min,
                        float max) const {
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    float v = fallback;
    // The order picks the message: kind first, then the float limits, then the caller's range. The
    // second test already writes v, so a 5 read against 0..1 leaves 5 in v, and the failure path
    // must return fallback instead.
    if (!it->is_number())
        WrongKind(key, "wrong kind of value: expected a number");
    else if (!JsonFloat(*it, v))
        WrongKind(key, "out of range: too large for a number of the game");
    else if (!JsonFloat(*it, v, min, max))
        Problem(key, "out of range: expected a number in " + Range(min, max));
    else
        return v;
    return fallback;
}

int DataReader::Int(const nlohmann::json& item, const char* key, int fallback, int min, int max) const {
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    int v = fallback;
    // A fraction such as 2.5 counts as the wrong kind here, while 3.0 passes as a whole number.
    if (!it->is_number() || (it->is_number_float() && !JsonInt(*it, v)))
        WrongKind(key, "wrong kind of value: expected a whole number");
    else if (!JsonInt(*it, v))
        WrongKind(key, "out of range: too large for a whole number of the game");
    else if (!JsonInt(*it, v, min, max))
        Problem(key, "out of range: expected a whole number in " + Range(min, max));
    else
        return v;
    return fallback;
}

std::string DataReader::String(const nlohmann::json& item, const char* key,
                               const std::string& fallback) const {
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    WrongKind(key, "wrong kind of value: expected a string");
    return fallback;
}

Vector3 DataReader::Vec3(const nlohmann::json& item, const char* key, Vector3 fallback, float limit) const {
    auto it = item.find(key);
    if (it == item.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        WrongKind(key, "wrong kind of value: expected [x, y, z]");
        return fallback;
    }
    float a[3];
    // All three numbers are checked against the float limits before any is held to the caller's
    // limit, so a vector gets one message at most.
    for (int i = 0; i < 3; ++i)
        if (!JsonFloat((*it)[i], a[i])) {
            WrongKind(key, "out of range: too large for a number of the game");
            return fallback;
        }
    for (int i = 0; i < 3; ++i)
        if (!JsonFloat((*it)[i], a[i], -limit, limit)) {
            // One bad number rejects the whole vector: [1, 2, 2000] with a limit of 1000 gives the
            // fallback, not a mix of both.
            Problem(key, "out of range: expected numbers in " + Range(-limit, limit));
            return fallback;
        }
    return {a[0], a[1], a[2]};
}
