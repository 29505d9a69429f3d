// The scenario runner: a mutated script runs line by line against a small scene of platform objects
// (a body, an animator, a button, an inactive object) with two build scenes to load. Waits are cut
// short (frames at most 2, seconds at most 0.05) so every input ends in milliseconds; everything else
// reaches the runner exactly as written.
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FuzzSupport.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateRecord.h"
#include "platform/device/Application.h"
#include "platform/input/Input.h"

namespace fs = std::filesystem;

namespace {

// Empty until WriteContent sets it; Write resolves its relative paths against it.
fs::path g_content;

// Creates the parent folders first, since an ofstream does not make them. The temporary stream
// closes at the end of the statement, so the file is complete on disk when this returns.
void Write(const std::string& relative, const std::string& text) {
    const fs::path file = g_content / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void WriteContent() {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. Each process gets a folder of its own, so fuzzers running side by side
    // do not share files.
    char pattern[] = "/tmp/grayport-fuzz-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) std::abort();
    g_content = dir;
    Write("build.json", R"({"scenes": [{"name": "First", "path": "scenes/first.json"},
                                       {"name": "Second Scene", "path": "scenes/second.json"}]})");
    // Jump takes the layer from Idle to Air, and Air returns on its exit time with no condition,
    // so a script can go round both states.
    Write("controllers/probe.json", R"({"parameters": [{"name": "Forward", "type": "float"},
        {"name": "Jump", "type": "trigger"}, {"name": "OnGround", "type": "bool", "default": true}],
      "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
        {"name": "Idle", "loop": true, "length": 0.5}, {"name": "Air", "length": 0.3}],
        "transitions": [{"from": "Idle", "to": "Air", "conditions": [{"parameter": "Jump", "mode": "If"}]},
                        {"from": "Air", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}]})");
    Write("scenes/first.json", R"({"objects": [
        {"id": "root", "name": "Root"},
        {"id": "hero", "name": "Hero", "parent": "root", "tag": "Player", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "Rigidbody", "mass": 70}, {"type": "BoxCollider", "size": [1, 2, 1]},
                        {"type": "Animator", "runtimeAnimatorController": {"asset": "controllers/probe.json"}}]},
        {"id": "ground", "name": "Ground", "transform": {"scale": [20, 1, 20]},
         "components": [{"type": "BoxCollider"}]},
        {"id": "hidden", "name": "Hidden", "parent": "root", "active": false},
        {"id": "play", "name": "Play", "components": [{"type": "Button"}]}
    ]})");
    Write("scenes/second.json", R"({"objects": [
        {"id": "root", "name": "Root2"},
        {"id": "marker", "name": "Marker", "parent": "root", "transform": {"position": [0, 0, 5]}}
    ]})");
}

// The script with its waits capped; lines that do not tokenize are kept for the runner to refuse.
std::string CapWaits(std::string_view text) {
    // Ends each line with a newline, the last one too, so "a" becomes "a\n" and empty input
    // becomes one empty line.
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // The test is <= so that the text after a final newline, even when empty, is still visited. At
    // the end nl equals the size, start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(start, nl - start);
        std::vector<ScenarioRunner::Token> t;
        size_t end = 0;
        std::string why;
        std::string kept(line);
        // Only a bare command with exactly one argument is a wait to cap; a quoted first word or
        // extra tokens pass through unchanged.
        if (ScenarioRunner::Tokenize(line, t, end, why) && t.size() == 2 && !t[0].quoted) {
            const std::string& arg = t[1].text;
            if (t[0].text == "frames") {
                int n = 0;
                auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
                // "frames 500" becomes "frames 2". An argument that is no number or overflows int
                // sets ec and is replaced too, while "frames 1" and negative counts stay as
                // written.
                if (ec != std::errc() || n > 2) kept = "frames 2";
            } else if (t[0].text == "seconds") {
                char* stop = nullptr;
                const double s = std::strtod(arg.c_str(), &stop);
                // Written as a negated <= so that NaN, which fails every comparison, is capped as
                // well; s > 0.05 would let it through.
                if (!(s <= 0.05)) kept = "seconds 0.05";
            }
        }
        out += kept;
        out += '\n';
        start = nl + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Setup();
    WriteContent();
    // Replaces the root that Setup has just set, so it must come after Setup, and after
    // WriteContent, which fills g_content.
    Assets::SetContentRoot(g_content);
    SceneManager::Configure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script = CapWaits(fuzz::Text(data, size));
    // Process-wide state outlives an input, so it is cleared before each run; otherwise a result
    // could depend on the inputs before it.
    Application::ClearQuitRequest();
    StateRecord::Reset();
    Input::Reset();
    {
        // The inner block ends the engine's scope before SceneManager::Reset below. The runner is
        // declared after the scope, so it is destroyed first, while the engine still exists.
        EngineScope scope;
        SceneManager::LoadSceneNow(0);
        std::ostringstream out, err;
        ScenarioRunner runner(out, err, 1.0f / 60.0f);
        runner.RunText(script, "fuzz.txt");
        runner.Finish();
        scope.engine().DestroyAll();
    }
    SceneManager::Reset();
    SettingsStore::Global().DeleteAll();
    return 0;
}
