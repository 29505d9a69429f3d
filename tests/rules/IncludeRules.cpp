/*
 * Checks that the quoted includes and the DEPS lists of a source tree keep to its layering. Read
 * walks the disk and fills a Tree with the libraries, the include edges and the problems met on
 * the way; Check works on that Tree alone and returns the messages, an empty list meaning that the
 * rules hold. Folders relative to src/ tie an include to its library, while target names tie DEPS
 * to the library they mean. Check goes through the includes, then the DEPS, then the cycles among
 * them.
 */
#include "rules/IncludeRules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace include_rules {
namespace {

// A file that cannot be opened gives an empty string, which LibraryCall then treats as having no
// gp_library call.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Drops the text from a # to the end of its line, but keeps a # inside quotes. The newline ends
// the comment before the copy below, so it is kept and the words on either side stay apart.
std::string WithoutComments(const std::string& cmake) {
    std::string out;
    bool comment = false, quoted = false;
    for (char c : cmake) {
        if (c == '\n') comment = false;
        if (!comment && c == '"') quoted = !quoted;
        if (!comment && !quoted && c == '#') comment = true;
        if (!comment) out += c;
    }
    return out;
}

// The arguments of the first gp_library(...) call, split on white space.
bool LibraryCall(const std::string& cmake, std::vector<std::string>& args) {
    const std::string text = WithoutComments(cmake);
    const size_t at = text.find("gp_library(");
    if (at == std::string::npos) return false;
    const size_t end = text.find(')', at);
    if (end == std::string::npos) return false;
    // 11 is the length of "gp_library(". For gp_library(foo SOURCES a.cpp) the words are foo,
    // SOURCES and a.cpp.
    std::istringstream words(text.substr(at + 11, end - at - 11));
    for (std::string w; words >> w;) args.push_back(w);
    // An empty call counts as none, so a caller that gets true can read args[0].
    return !args.empty();
}

bool IsSource(const fs::path& p) {
    const auto ext = p.extension();
    return ext == ".cpp" || ext == ".h";
}

bool IsPlatform(const std::string& folder) { return folder.rfind("platform/", 0) == 0; }

}  // namespace

Tree Read(const fs::path& src) {
    Tree tree;
    // A set, so each folder is handled once and the problems come out in a fixed order, whatever
    // order the disk gives.
    std::set<std::string> folders;
    for (auto& e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file() && IsSource(e.path()))
            folders.insert(fs::relative(e.path().parent_path(), src).generic_string());

    for (const std::string& folder : folders) {
        const fs::path dir = src / folder;
        std::vector<std::string> args;
        if (!fs::exists(dir / "CMakeLists.txt") || !LibraryCall(ReadFile(dir / "CMakeLists.txt"), args)) {
            // A folder with headers alone needs no library and is passed over; it then has no
            // entry in tree.libraries, which Check allows for.
            bool hasCpp = false;
            for (auto& e : fs::directory_iterator(dir)) hasCpp |= e.path().extension() == ".cpp";
            if (hasCpp)
                tree.problems.push_back("src/" + folder +
                                        ": has .cpp files but no gp_library in its CMakeLists.txt");
            continue;
        }
        Library lib;
        lib.folder = folder;
        lib.target = args[0];
        std::string section;
        bool globbed = false;
        // Each keyword opens a section that lasts until the next one. SYSTEM_DEPS is recognised
        // only to end the section before it, and its entries are not recorded.
        for (size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "SOURCES" || a == "DEPS" || a == "SYSTEM_DEPS") {
                section = a;
            } else if (section == "DEPS") {
                lib.deps.push_back(a);
            } else if (section == "SOURCES") {
                if (a.find("${") != std::string::npos)
                    globbed = true;  // file(GLOB ...) of the folder
                else
                    lib.sources.insert(a);
            }
        }
        // Headers belong to the library whether listed or not. A .cpp file found here counts only
        // when SOURCES used a variable, since the variable itself is not expanded.
        for (auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".h" || (globbed && e.path().extension() == ".cpp"))
                lib.sources.insert(name);
        }
        tree.libraries[folder] = lib;
    }

    // Matches quoted includes only, with the path as group 1. The backslash before the last quote
    // keeps the group's closing bracket and that quote from ending the raw string.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file() || !IsSource(e.path())) continue;
        const std::string folder = fs::relative(e.path().parent_path(), src).generic_string();
        const std::string file = "src/" + fs::relative(e.path(), src).generic_string();
        auto lib = tree.libraries.find(folder);
        const bool inLibrary =
            lib != tree.libraries.end() && lib->second.sources.count(e.path().filename().string());
        std::ifstream in(e.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string path = m[1];
            std::string to;
            // The including file's own folder is tried before src/, as compilers do for quoted
            // includes. From src/player, "../state/x.h" gives the folder state.
            if (fs::exists(e.path().parent_path() / path))
                to = fs::relative((e.path().parent_path() / path).parent_path(), src)
                         .lexically_normal()
                         .generic_string();
            else if (fs::exists(src / path))
                to = fs::path(path).parent_path().generic_string();
            else
                continue;  // generated or from outside src/: not ours to place
            tree.includes.push_back({folder, file, n, to, inLibrary});
        }
    }
    return tree;
}

std::vector<std::string> Check(const Tree& tree) {
    std::vector<std::string> problems = tree.problems;
    std::map<std::string, const Library*> byTarget;
    // The pointers lead into `tree`, so they hold only as long as it does.
    for (auto& [folder, lib] : tree.libraries) byTarget[lib.target] = &lib;

    // The layering, folder to folder: what a folder may include at all (its DEPS then say which).
    auto allowed = [](const std::string& from, const std::string& to) -> std::string {
        if (from == "platform/math")
            return "math is the bottom of the platform layer and includes no other folder";
        if (from == "platform/core" && to != "platform/math")
            return "platform/core includes only platform/math";
        if (IsPlatform(from) && !IsPlatform(to)) {
            if ((from == "platform/packages" || from == "platform/ads") && to == "state") return "";
            return "the platform layer never includes the game (only platform/packages and platform/ads may "
                   "include the shared state record in state/)";
        }
        if (to == "app") return "nothing includes app/: it is the top";
        return "";
    };

    for (const auto& inc : tree.includes) {
        // Must come before the layering test, which would refuse platform/math even its own
        // headers.
        if (inc.toFolder == inc.fromFolder) continue;
        const std::string where = inc.file + ":" + std::to_string(inc.line);
        if (std::string why = allowed(inc.fromFolder, inc.toFolder); !why.empty()) {
            problems.push_back(where + ": includes " + inc.toFolder + "/: " + why);
            continue;
        }
        if (!inc.inLibrary) continue;  // an executable's own file, linked with every library
        auto from = tree.libraries.find(inc.fromFolder);
        auto to = tree.libraries.find(inc.toFolder);
        if (from == tree.libraries.end() || to == tree.libraries.end()) continue;  // header-only folder
        // The target has to be named directly; reaching it through another library's DEPS is not
        // enough.
        const auto& deps = from->second.deps;
        if (std::find(deps.begin(), deps.end(), to->second.target) == deps.end())
            problems.push_back(where + ": includes " + inc.toFolder + "/ but " + from->second.target +
                               " does not name " + to->second.target + " in its DEPS (src/" + inc.fromFolder +
                               "/CMakeLists.txt)");
    }

    // The same layering is applied to DEPS, which catches a forbidden dependency even when no
    // include uses it.
    for (auto& [folder, lib] : tree.libraries) {
        const std::string cmake = "src/" + folder + "/CMakeLists.txt";
        for (const std::string& dep : lib.deps) {
            auto it = byTarget.find(dep);
            if (it == byTarget.end()) {
                problems.push_back(cmake + ": DEPS names " + dep + ", which no folder of src/ builds");
                continue;
            }
            if (std::string why = allowed(folder, it->second->folder); !why.empty())
                problems.push_back(cmake + ": DEPS names " + dep + ": " + why);
        }
    }

    // Platform DEPS form no cycle, nor does a cycle pass through the platform layer (the state record
    // that packages include must not need a package back). Game subsystems may use each other's headers.
    std::map<std::string, int> state;  // 0 unvisited, 1 on the path, 2 done
    std::vector<std::string> path;
    // Walks depth first, with `path` holding the chain from the starting target to the current
    // one. The at() calls cannot fail, because names that no folder builds are skipped.
    std::function<void(const std::string&)> visit = [&](const std::string& target) {
        state[target] = 1;
        path.push_back(target);
        for (const std::string& dep : byTarget.at(target)->deps) {
            if (!byTarget.count(dep)) continue;
            // A dependency still on the path closes a cycle, which runs from its place there to
            // the end. With the path a, b, c and c naming b, the text is "b -> c -> b".
            if (state[dep] == 1) {
                std::string cycle;
                bool platform = false;
                for (auto it = std::find(path.begin(), path.end(), dep); it != path.end(); ++it) {
                    cycle += *it + " -> ";
                    platform |= IsPlatform(byTarget.at(*it)->folder);
                }
                if (platform)
                    problems.push_back("DEPS form a cycle through the platform layer: " + cycle + dep);
            } else if (state[dep] == 0) {
                visit(dep);
            }
        }
        path.pop_back();
        state[target] = 2;
    };
    // Each target not yet reached starts a walk of its own, since no single one need lead to all
    // the others.
    for (auto& [target, lib] : byTarget)
        if (state[target] == 0) visit(target);
    return problems;
}

}  // namespace include_rules
