#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {
struct LogState {
    std::mutex mutex;
    std::recursive_mutex dispatch;  // one line at a time to the listeners, whichever thread logs
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextToken = 1;
    bool echo = true;
    bool errorsOnly = false;
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Debug::Write(LogType type, std::string_view line) {
    auto& s = State();
    std::vector<std::pair<int, Listener>> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo && (!s.errorsOnly || type == LogType::Error)) {
            const char* prefix =
                type == LogType::Error ? "error: " : (type == LogType::Warning ? "warning: " : "");
            std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
            std::fflush(stderr);
        }
        listeners = s.listeners;
    }
    std::lock_guard lock(s.dispatch);
    for (auto& [token, l] : listeners) l(type, line);
}

int Debug::AddListener(Listener l) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(l));
    return token;
}

void Debug::RemoveListener(int token) {
    auto& s = State();
    std::lock_guard wait(s.dispatch);  // not while a line is on its way to the listener
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [token](auto& p) { return p.first == token; });
}

void Debug::SetEchoErrorsOnly(bool errorsOnly) {
    std::lock_guard lock(State().mutex);
    State().errorsOnly = errorsOnly;
}

void Debug::SetEcho(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().echo = enabled;
}

LogCapture::LogCapture() {
    token_ = Debug::AddListener([this](LogType t, std::string_view s) {
        lines_.push_back({t, std::string(s)});
    });
}
LogCapture::~LogCapture() { Debug::RemoveListener(token_); }

int LogCapture::Count(std::string_view contains) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(contains) != std::string::npos) ++n;
    return n;
}

int LogCapture::ErrorCount() const {
    int n = 0;
    for (auto& l : lines_)
        if (l.type == LogType::Error) ++n;
    return n;
}
