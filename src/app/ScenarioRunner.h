#pragma once
// The scenario runner: drives a running engine from a script, one command a line (the command list
// is in ScenarioRunner.cpp and in the architecture notes, section 7).
//
// - Arguments are separated by blanks; double quotes group one argument (\" and \\ escape inside
//   them). A '#' that starts an argument outside quotes starts a comment.
// - A value (`set`, `expect`) is the rest of the line read as JSON; a single bare word that is not
//   JSON is a string (`expect state.Mode == Gameplay`).
// - Objects are named by name, by a path from a root ("City/Hero/Camera"), or "@Type" (the first
//   object of the active scene, inactive ones included, with a component of that type). A name
//   prefers active objects and falls back to inactive ones; `click` takes active objects only.
// - `print` writes "<expression> = <JSON>" on the output, flushed per line; floats print in their
//   shortest form. Failures go to the error stream as "error: <script>:<line>: <reason>" and the
//   script goes on with the next line. Finish() prints "N passed, M failed" for the expects.
// - Equality compares numbers with a small tolerance (also inside arrays and objects), everything
//   else exactly; < <= > >= take numbers or strings.
// - When the game asks to quit, the script stops; lines left over count as one failure.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/DeviceInput.h"

class GameObject;
class SessionRecorder;

class ScenarioRunner {
public:
    struct Token {
        std::string text;  // without quotes, escapes resolved
        size_t begin = 0;  // offsets into the line (quotes included)
        size_t end = 0;
        bool quoted = false;
    };
    // Splits a line; false with a reason for an unterminated quote. `contentEnd` is where a comment
    // starts (or the line's length).
    static bool Tokenize(std::string_view line, std::vector<Token>& out, size_t& contentEnd,
                         std::string& why);
    // A value: JSON, or a single bare word as a string.
    static bool ParseValue(std::string_view raw, nlohmann::json& out, std::string& why);
    // The runner's object naming (see above); null with a reason.
    static GameObject* FindObject(std::string_view name, bool activeOnly, std::string& why);
    // Equality with tolerance for numbers; false with a reason when the values cannot be ordered.
    static bool Compare(const nlohmann::json& actual, std::string_view op, const nlohmann::json& expected,
                        bool& result, std::string& why);
    // Floats in their shortest round-trip form (0.1f prints as 0.1, not 0.10000000149011612).
    static nlohmann::json Tidy(nlohmann::json value);

    using ScreenshotHook = std::function<bool(const std::string& path, std::string& error)>;

    // `seconds S` runs at most this many frames (about 28 minutes of game at 60 frames a second),
    // and gives up when game time has not advanced for kStalledFrames frames in a row.
    static constexpr long kMaxSecondsFrames = 100'000;
    static constexpr long kStalledFrames = 600;

    // Listens to the log from here on, for `print log`.
    ScenarioRunner(std::ostream& out, std::ostream& err, float frameSeconds);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }
    // Writes the run down as it goes (--record); null: not recorded.
    void SetRecorder(SessionRecorder* recorder) { recorder_ = recorder; }

    // Runs a script file; false (one failure) when it cannot be read.
    bool RunFile(const std::filesystem::path& file);
    void RunText(std::string_view text, const std::string& sourceName);
    // One line; true when it ran (and, for an expect, passed).
    bool RunLine(std::string_view line, int lineNumber);

    // Runs n frames (stops early when the game quits).
    void Frames(int n);
    // Prints "N passed, M failed".
    void Finish();

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    int errors() const { return errors_; }  // lines other than expects that could not run
    bool ok() const { return failed_ == 0 && errors_ == 0; }
    int CountLog(std::string_view text) const;
    const std::string& lastError() const { return lastError_; }

private:
    bool Execute(const std::vector<Token>& t, std::string_view line, std::string& why);
    bool Evaluate(const std::vector<Token>& t, size_t from, size_t to, nlohmann::json& out, std::string& why);
    bool Expect(const std::vector<Token>& t, std::string_view line, std::string& why);
    bool Prefs(const std::vector<Token>& t, std::string& why);
    bool Set(const std::vector<Token>& t, std::string_view line, std::string& why);
    bool Call(const std::vector<Token>& t, std::string& why);
    bool Place(const std::vector<Token>& t, std::string& why);
    bool Click(const std::vector<Token>& t, std::string& why);
    bool Load(const std::vector<Token>& t, std::string& why);
    bool Seconds(const std::vector<Token>& t, std::string& why);
    bool Fail(int lineNumber, const std::string& why);
    void Frame();

    std::ostream& out_;
    std::ostream& err_;
    float frameSeconds_;
    ScreenshotHook screenshot_;
    // Scripted keys reach the game as the player's keys do (the input map's buttons and axes).
    DeviceInput devices_;
    SessionRecorder* recorder_ = nullptr;
    bool recordingCommand_ = false;  // inside a recorded line: its own frames are not counted
    std::string source_ = "script";
    int passed_ = 0, failed_ = 0, errors_ = 0;
    std::string lastError_;

    int logToken_ = 0;
    mutable std::mutex logMutex_;  // scene loads log from their worker thread
    std::vector<std::string> logLines_;
    std::string lastLogError_;
};
