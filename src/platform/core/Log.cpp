#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {
// One listener. `call` is held while the listener runs, so RemoveListener can wait for a line that is
// on its way to it on another thread; it is recursive so a listener may remove itself.
struct Entry {
    int token = 0;
    Debug::Listener fn;
    std::atomic<bool> removed{false};
    std::recursive_mutex call;
};

struct LogState {
    std::mutex mutex;  // guards the fields below and the echo to standard error
    std::vector<std::shared_ptr<Entry>> listeners;
    int nextToken = 1;
    bool echo = true;
    bool errorsOnly = false;
};
LogState& State() {
    static LogState s;
    return s;
}

// Lines a listener logs while it is being told of another line: they are handed out once the outer line
// has reached every listener, on the same thread. So a listener that logs never nests inside another
// listener's call, and two threads never wait on each other's listeners.
struct Dispatch {
    bool active = false;
    std::deque<std::pair<LogType, std::string>> pending;
};
thread_local Dispatch t_dispatch;

void Deliver(LogType type, std::string_view line) {
    auto& s = State();
    std::vector<std::shared_ptr<Entry>> listeners;
    {
        std::lock_guard lock(s.mutex);
        listeners = s.listeners;
    }
    for (auto& e : listeners) {
        std::lock_guard call(e->call);
        if (!e->removed.load()) e->fn(type, line);
    }
}
}  // namespace

void Debug::Write(LogType type, std::string_view line) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (s.echo && (!s.errorsOnly || type == LogType::Error)) {
            const char* prefix =
                type == LogType::Error ? "error: " : (type == LogType::Warning ? "warning: " : "");
            std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
            std::fflush(stderr);
        }
    }
    Dispatch& d = t_dispatch;
    if (d.active) {
        d.pending.emplace_back(type, std::string(line));
        return;
    }
    struct Active {  // ends the dispatch even if a listener throws
        Dispatch& d;
        explicit Active(Dispatch& d) : d(d) { d.active = true; }
        ~Active() {
            d.active = false;
            d.pending.clear();
        }
    } active(d);
    Deliver(type, line);
    while (!d.pending.empty()) {
        auto next = std::move(d.pending.front());
        d.pending.pop_front();
        Deliver(next.first, next.second);
    }
}

int Debug::AddListener(Listener l) {
    auto& s = State();
    auto e = std::make_shared<Entry>();
    e->fn = std::move(l);
    std::lock_guard lock(s.mutex);
    e->token = s.nextToken++;
    s.listeners.push_back(e);
    return e->token;
}

void Debug::RemoveListener(int token) {
    auto& s = State();
    std::shared_ptr<Entry> e;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.listeners.begin(); it != s.listeners.end(); ++it)
            if ((*it)->token == token) {
                e = *it;
                s.listeners.erase(it);
                break;
            }
    }
    if (!e) return;
    e->removed = true;
    // Waits for a line being delivered to it on another thread; once this returns it is never called again.
    std::lock_guard call(e->call);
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
        std::lock_guard lock(mutex_);
        lines_.push_back({t, std::string(s)});
    });
}
LogCapture::~LogCapture() { Debug::RemoveListener(token_); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

int LogCapture::Count(std::string_view contains) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(contains) != std::string::npos) ++n;
    return n;
}

int LogCapture::ErrorCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& l : lines_)
        if (l.type == LogType::Error) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}
