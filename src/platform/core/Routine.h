#pragma once
// Stepped routines on C++20 coroutines.
//
//   Routine Blink() { while (true) { light->SetEnabled(!light->enabled()); co_await Seconds{0.5f}; } }
//   StartCoroutine(Blink());
//
// A routine runs synchronously up to its first co_await when started. It waits for the next
// frame (NextFrame), an amount of game time (Seconds, held while the time scale is 0) or real time
// (SecondsRealtime), the end of the frame (EndOfFrame), the next fixed step (FixedStep), a
// condition (WaitUntil), or another routine (co_await Other()). Routines stop when their object is
// deactivated or their behaviour destroyed; an exception inside one is logged and ends it.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

class Behaviour;
struct RoutineTask;

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, FixedStep, Until };

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // co_await another routine: it runs inside this one until it finishes.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
void SetRoutineWait(Routine::Handle h, WaitKind kind, float seconds, std::function<bool()> until = {});
}

struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct NextFrame : WaitAwaiterBase {
    void await_suspend(Routine::Handle h) const { detail::SetRoutineWait(h, WaitKind::NextFrame, 0); }
};
struct Seconds : WaitAwaiterBase {
    float seconds = 0;
    Seconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const { detail::SetRoutineWait(h, WaitKind::Seconds, seconds); }
};
struct SecondsRealtime : WaitAwaiterBase {
    float seconds = 0;
    SecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const {
        detail::SetRoutineWait(h, WaitKind::SecondsRealtime, seconds);
    }
};
struct EndOfFrame : WaitAwaiterBase {
    void await_suspend(Routine::Handle h) const { detail::SetRoutineWait(h, WaitKind::EndOfFrame, 0); }
};
struct FixedStep : WaitAwaiterBase {
    void await_suspend(Routine::Handle h) const { detail::SetRoutineWait(h, WaitKind::FixedStep, 0); }
};
// Checked once per frame with the other routines that are due.
struct WaitUntil : WaitAwaiterBase {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const { detail::SetRoutineWait(h, WaitKind::Until, 0, condition); }
};

// Returned by StartCoroutine; pass to StopCoroutine. Empty when the routine finished at once.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};
