#pragma once
// The game's log: plain text lines, error lines prefixed "error: " on standard error.
// Tests and the scenario runner can listen to every line.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

enum class LogType { Log, Warning, Error };

class Debug {
public:
    template <class... A>
    static void Log(const A&... parts) {
        Write(LogType::Log, Join(parts...));
    }
    template <class... A>
    static void LogWarning(const A&... parts) {
        Write(LogType::Warning, Join(parts...));
    }
    template <class... A>
    static void LogError(const A&... parts) {
        Write(LogType::Error, Join(parts...));
    }

    static void Write(LogType type, std::string_view line);

    // Listeners see every line, whatever the echo level, on the thread that logs it. Returns a token for
    // RemoveListener; once that returned, the listener is never called again. A listener may log: its line
    // reaches the listeners after the current one has reached all of them.
    using Listener = std::function<void(LogType, std::string_view)>;
    static int AddListener(Listener l);
    static void RemoveListener(int token);

    // Which lines reach standard error: all (default) or errors only.
    static void SetEchoErrorsOnly(bool errorsOnly);
    static void SetEcho(bool enabled);  // tests may silence the echo entirely

private:
    template <class... A>
    static std::string Join(const A&... parts) {
        if constexpr (sizeof...(parts) == 1 && (std::is_convertible_v<A, std::string_view> && ...)) {
            return std::string(std::string_view(parts...));
        } else {
            std::ostringstream os;
            (os << ... << parts);
            return os.str();
        }
    }
};

// Collects log lines while alive; handy in tests. Lines may come from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    struct Line {
        LogType type;
        std::string text;
    };
    // The lines so far. Read it once no other thread logs; Lines() copies them safely at any time.
    const std::vector<Line>& lines() const { return lines_; }
    std::vector<Line> Lines() const;
    int Count(std::string_view contains) const;
    int ErrorCount() const;
    bool Has(std::string_view contains) const { return Count(contains) > 0; }
    void Clear();

private:
    int token_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};
