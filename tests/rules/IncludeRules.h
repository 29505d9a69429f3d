#pragma once
// The include rules of the source tree: every folder's #includes against its CMake target's DEPS and
// against the layering (the game sits on the platform layer, never the other way round).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace include_rules {

// One folder of src/ with a gp_library: its target, DEPS and the files the library compiles.
struct Library {
    std::string folder;  // relative to src/, e.g. "platform/core"
    std::string target;
    std::vector<std::string> deps;  // project targets only (system ones are SYSTEM_DEPS)
    std::set<std::string> sources;  // file names of the folder the library builds (headers included)
};

struct Tree {
    std::map<std::string, Library> libraries;  // by folder
    // Every project #include: folder of the including file, file, line number, folder included.
    struct Include {
        std::string fromFolder, file;
        int line;
        std::string toFolder;
        bool inLibrary;  // the file is part of its folder's library (not an executable's own file)
    };
    std::vector<Include> includes;
    std::vector<std::string> problems;  // found while reading (a folder with sources but no library)
};

Tree Read(const std::filesystem::path& src);

// Each problem is one line naming the file (and line) or the CMakeLists.txt at fault.
std::vector<std::string> Check(const Tree& tree);

}  // namespace include_rules
