#include "platform/core/JsonFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {
// The deepest nesting of arrays and objects in the text, stopping as soon as it passes `cap`.
// Brackets inside strings do not count; text that is not JSON is left to the parser to refuse.
int NestingDepth(std::string_view text, int cap) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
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
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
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
