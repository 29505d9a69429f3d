// The include rules, first on small trees that break them one way each, then on the real src/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rules/IncludeRules.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using include_rules::Check;
using include_rules::Read;

namespace {

// Puts each line indented on a row of its own, so a failed expectation prints the whole list of
// problems; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += "  " + l + "\n";
    return s;
}

// A small tree shaped like src/: math, core, physics, packages, the shared state and one game folder.
class SmallTree {
public:
    // Writes a tree whose includes agree with both the DEPS and the layering, so a test that then
    // changes one file can put any problem down to that change. Some includes name a .cpp file, as
    // in platform/physics/Body.cpp; that will do here because an include is recorded by the folder
    // it reaches.
    SmallTree() {
        File("platform/math/CMakeLists.txt", "gp_library(platform_math SOURCES Vector.cpp)\n");
        File("platform/math/Vector.h", "#pragma once\n");
        File("platform/math/Vector.cpp", "#include \"platform/math/Vector.h\"\n");
        // This call runs over several lines with a comment inside and a SYSTEM_DEPS part. Reading
        // has to get past "# the clock" to find platform_math, and must not take Threads::Threads
        // for a project target, or it would be reported as one that no folder builds.
        File("platform/core/CMakeLists.txt",
             "gp_library(platform_core\n  SOURCES Time.cpp  # the clock\n  DEPS platform_math\n"
             "  SYSTEM_DEPS Threads::Threads)\n");
        File("platform/core/Time.h", "#pragma once\n#include \"platform/math/Vector.h\"\n");
        // An include without a folder and a system include stand here to show that neither counts
        // as a broken rule.
        File("platform/core/Time.cpp", "#include \"Time.h\"\n#include <vector>\n");
        File("platform/physics/CMakeLists.txt",
             "gp_library(platform_physics SOURCES Body.cpp DEPS platform_core platform_math)\n");
        File("platform/physics/Body.cpp", "#include \"platform/core/Time.h\"\n");
        // The packages folder is the platform folder that may reach the state: it names game_state
        // in its DEPS and Car.cpp includes state/Data.h, and neither is a problem.
        File(
            "platform/packages/CMakeLists.txt",
            "gp_library(platform_packages SOURCES Car.cpp DEPS platform_physics platform_core game_state)\n");
        File("platform/packages/Car.cpp",
             "#include \"platform/physics/Body.cpp\"\n#include \"state/Data.h\"\n");
        File("state/CMakeLists.txt", "gp_library(game_state SOURCES Data.cpp DEPS platform_core)\n");
        File("state/Data.h", "#pragma once\n#include \"platform/core/Time.h\"\n");
        File("state/Data.cpp", "#include \"state/Data.h\"\n");
        // The sources come from a globbed variable instead of file names. The DEPS name
        // game_missions, whose own DEPS name game_player, so the two form a cycle; it is allowed
        // because it does not pass through a platform folder.
        File("player/CMakeLists.txt",
             "file(GLOB S CONFIGURE_DEPENDS *.cpp)\ngp_library(game_player SOURCES ${S}\n"
             "  DEPS game_state game_missions platform_packages platform_physics platform_core "
             "platform_math)\n");
        File("player/Hero.cpp",
             "#include \"state/Data.h\"\n#include \"platform/packages/Car.cpp\"\n"
             "#include \"missions/Hud.h\"\n");
        // Game subsystems may use each other's headers, both ways.
        File("missions/CMakeLists.txt",
             "gp_library(game_missions SOURCES Hud.cpp DEPS game_player game_state)\n");
        File("missions/Hud.h", "#pragma once\n");
        File("missions/Hud.cpp", "#include \"missions/Hud.h\"\n#include \"player/Hero.cpp\"\n");
        // main.cpp belongs to the executable and not to the SOURCES of app, so its include of
        // player/ is accepted although app names only platform_core.
        File("app/CMakeLists.txt",
             "gp_library(app SOURCES App.cpp DEPS platform_core)\n"
             "add_executable(game main.cpp)\n");
        File("app/App.cpp", "#include \"platform/core/Time.h\"\n");
        File("app/main.cpp", "#include \"player/Hero.cpp\"\n");  // the executable links everything
    }
    // Writing a name the tree already has replaces that file, which is how a case breaks a rule.
    // The parent folder is made first, so a case can also add a new folder such as weapons/.
    void File(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        dir.Write(name, text);
    }
    // Reads the tree from disk on every call, so the result includes whatever File wrote since the
    // last one.
    std::vector<std::string> Problems() { return Check(Read(dir.path())); }

private:
    // Stands for src/: the names given to File are relative to it.
    TempDir dir;
};

// The baseline for the cases below: they expect exactly one problem each, which means something
// only if the untouched tree has none.
TEST(IncludeRules, ASmallTreeAsWrittenKeepsThem) {
    SmallTree tree;
    EXPECT_TRUE(tree.Problems().empty()) << Joined(tree.Problems());
}

TEST(IncludeRules, EachBrokenRuleIsOneLineNamingThePlace) {
    // A case is one file to write over the small tree, or add to it, and the problem that must
    // follow. The number in a problem is the line within text: app/App.cpp is the second include
    // of Hero.cpp, hence ":2:". A layering fault hides the DEPS fault of the same include:
    // platform_core does not name platform_physics either, yet only the layering line is expected.
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* problem;  // a part of the one line expected
    } cases[] = {
        {"a game folder including app", "player/Hero.cpp",
         "#include \"platform/math/Vector.h\"\n"
         "#include \"app/App.cpp\"\n",
         "src/player/Hero.cpp:2: includes app/: nothing includes app/"},
        {"a folder missing from DEPS", "state/Data.cpp", "#include \"platform/physics/Body.cpp\"\n",
         "src/state/Data.cpp:1: includes platform/physics/ but game_state does not name platform_physics in "
         "its "
         "DEPS (src/state/CMakeLists.txt)"},
        {"math including core", "platform/math/Vector.h", "#pragma once\n#include \"platform/core/Time.h\"\n",
         "src/platform/math/Vector.h:2: includes platform/core/: math is the bottom"},
        {"core including physics", "platform/core/Time.cpp", "#include \"platform/physics/Body.cpp\"\n",
         "src/platform/core/Time.cpp:1: includes platform/physics/: platform/core includes only "
         "platform/math"},
        {"platform including a game folder", "platform/physics/Body.cpp", "#include \"player/Hero.cpp\"\n",
         "src/platform/physics/Body.cpp:1: includes player/: the platform layer never includes the game"},
        {"platform including state", "platform/physics/Body.cpp", "#include \"state/Data.h\"\n",
         "src/platform/physics/Body.cpp:1: includes state/: the platform layer never includes the game"},
        {"a package including more of the game than state", "platform/packages/Car.cpp",
         "#include \"player/Hero.cpp\"\n", "src/platform/packages/Car.cpp:1: includes player/"},
        {"a platform target depending on the game", "platform/physics/CMakeLists.txt",
         "gp_library(platform_physics SOURCES Body.cpp DEPS platform_core game_state)\n",
         "src/platform/physics/CMakeLists.txt: DEPS names game_state: the platform layer never includes the "
         "game"},
        {"a dependency nobody builds", "state/CMakeLists.txt",
         "gp_library(game_state SOURCES Data.cpp DEPS platform_core platform_magic)\n",
         "src/state/CMakeLists.txt: DEPS names platform_magic, which no folder of src/ builds"},
        {"a cycle through the state record", "state/CMakeLists.txt",
         "gp_library(game_state SOURCES Data.cpp DEPS platform_core platform_packages)\n",
         "DEPS form a cycle through the platform layer: game_state -> platform_packages -> game_state"},
        {"sources nobody builds", "weapons/Gun.cpp", "#include \"state/Data.h\"\n",
         "src/weapons: has .cpp files but no gp_library"},
    };
    // Each case gets a tree of its own, so a file broken by one case cannot add a problem to the
    // next.
    for (const Case& c : cases) {
        SmallTree tree;
        tree.File(c.file, c.text);
        const auto problems = tree.Problems();
        // This must be an ASSERT: with an empty list, reading problems[0] below would be out of
        // range. It also ends the whole test, so the cases after a wrong count are not run.
        ASSERT_EQ(problems.size(), 1u) << c.name << ":\n" << Joined(problems);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
    }
}

}  // namespace

// Runs the same Read and Check on the real sources and prints all the problems in one failure.
// GP_SOURCE_DIR has to be defined by the build as the folder that holds src/.
TEST(IncludeRules, TheSourceTreeKeepsThem) {
    const auto problems = Check(Read(fs::path(GP_SOURCE_DIR) / "src"));
    EXPECT_TRUE(problems.empty()) << problems.size() << " include rule(s) broken:\n" << Joined(problems);
}
