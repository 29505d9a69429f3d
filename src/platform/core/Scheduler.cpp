/*
 * Runs delayed calls and coroutine routines for behaviours by polling two lists. A delayed call
 * waits in invokes until RunDueInvokes finds its time reached; a routine becomes a task that Start
 * runs to its first wait and RunRoutines resumes when that wait is over. An awaitable stores its
 * wait in the task through SetRoutineWait, and the task's leaf names the coroutine to continue.
 * Cancelling and stopping only set flags, and the entries go at the end of a pass, so behaviours
 * may do both while a list is being walked.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace {
RoutineTask* g_resuming = nullptr;  // the task being resumed, for awaitables to find
}

// ---- delayed calls ----------------------------------------------------------------------

void Engine::Scheduler::AddInvoke(Behaviour* b, const std::string& name, float delay, float repeat,
                                  std::function<void()> fn) {
    invokes.push_back({b, b->liveBlock(), name, Time::time + std::max(0.0f, delay), repeat, std::move(fn)});
}

// A null name matches all calls of b. Entries are only flagged, since a running call may cancel
// others while RunDueInvokes walks the list by index.
void Engine::Scheduler::Cancel(Behaviour* b, const std::string* name) {
    for (auto& e : invokes)
        if (e.owner == b && (!name || e.name == *name)) e.cancelled = true;
}

bool Engine::Scheduler::Invoking(const Behaviour* b, const std::string* name) const {
    for (auto& e : invokes)
        // The liveness check keeps a new behaviour at a freed one's address from seeing its calls.
        if (!e.cancelled && e.owner == b && e.ownerLive->object && (!name || e.name == *name)) return true;
    return false;
}

void Engine::Scheduler::RunDueInvokes() {
    // Held entirely while time stands still.
    if (Time::timeScale <= 0.0f) return;
    // Calls added during this pass lie beyond count and wait for the next one; the second test in
    // the loop covers a list that shrinks meanwhile.
    const size_t count = invokes.size();
    for (size_t i = 0; i < count && i < invokes.size(); ++i) {
        // Calls die with their behaviour: its liveness block says so, no search at destroy time.
        if (!invokes[i].ownerLive->object) invokes[i].cancelled = true;
        if (invokes[i].cancelled || invokes[i].due > Time::time) continue;
        Behaviour* owner = invokes[i].owner;
        std::function<void()> fn = invokes[i].fn;  // the list may grow while it runs
        if (invokes[i].repeat >= 0) {
            // Steps from the old due time, not from now, so the rhythm holds: due 1.0 with repeat
            // 0.5, run at 1.2, is next due at 1.5. One pass runs an entry once, even when several
            // repeats are overdue.
            invokes[i].due += std::max(invokes[i].repeat, 0.0001f);
        } else {
            // Flagged before the call, so fn sees itself as no longer pending and can add the same
            // name again.
            invokes[i].cancelled = true;
        }
        const std::string name = invokes[i].name;
        Engine::SafeCall(owner, name.c_str(), [&] { fn(); });
    }
    std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---- routines ---------------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A finished child hands control straight to the parent that awaited it, and leaf moves up
    // with it. Without a parent this is the root: the task is done and control returns to Resume.
    auto& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->leaf = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

// The child joins its parent's task and starts at once within the same Resume. As leaf it gets the
// next resume, which leaves the parent suspended until the child ends.
std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.continuation = parent;
    cp.task = parent.promise().task;
    if (cp.task) cp.task->leaf = child;
    return child;
}

void Routine::Awaiter::await_resume() {
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

void detail::SetRoutineWait(Routine::Handle h, WaitKind kind, float seconds, std::function<bool()> until) {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    t->leaf = h;
    t->wait = kind;
    // RunRoutines compares this with the current frame, so a wait of zero seconds still lasts
    // until a later frame.
    t->frame = Time::frameCount;
    t->condition = std::move(until);
    if (kind == WaitKind::Seconds) t->until = Time::time + seconds;
    if (kind == WaitKind::SecondsRealtime) t->until = Time::unscaledTime + seconds;
}

void detail::StartRoutineOn(Object& self, Routine&& r) {
    if (auto* b = dynamic_cast<Behaviour*>(&self)) b->StartCoroutine(std::move(r));
}

void Engine::Scheduler::Resume(RoutineTask& t) {
    // Cleared first because the routine sets its next wait while it runs. The previous g_resuming
    // is kept since a routine may start another one, which nests Resume.
    t.wait = WaitKind::None;
    RoutineTask* prev = g_resuming;
    g_resuming = &t;
    t.leaf.resume();
    g_resuming = prev;
    // An exception travels up through awaiting routines to the root and ends the whole routine.
    if (t.root.done()) {
        t.done = true;
        if (auto ex = t.root.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& e) {
                Engine::ReportException(t.owner, "routine", e);
            } catch (...) {
                Debug::LogError("unknown exception in a routine of ", t.owner->gameObject().name);
            }
        }
    }
}

RoutineHandle Engine::Scheduler::Start(Behaviour* b, Routine r) {
    if (!r.valid()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = nextRoutineId++;
    task->owner = b;
    task->ownerLive = b->liveBlock();
    task->root = r.Release();
    task->root.promise().task = task.get();
    task->leaf = task->root;
    RoutineTask* raw = task.get();
    // Listed before the first run so that Stop can find it; raw stays valid when the vector grows,
    // as the task lives on the heap.
    routines.push_back(std::move(task));
    Resume(*raw);  // runs to its first wait
    if (raw->done) return {};
    return {raw->id};
}

void Engine::Scheduler::Stop(Behaviour* b, int id) {
    for (auto& t : routines)
        if (t->id == id && t->owner == b) t->stopped = true;
}

void Engine::Scheduler::StopAll(const Behaviour* b) {
    for (auto& t : routines)
        if (t->owner == b) t->stopped = true;
}

void Engine::Scheduler::RunRoutines(WaitKind phase) {
    const size_t count = routines.size();
    for (size_t i = 0; i < count && i < routines.size(); ++i) {
        RoutineTask& t = *routines[i];
        if (t.done || t.stopped || &t == g_resuming) continue;
        if (!t.ownerLive->object) {
            t.stopped = true;
            continue;
        }
        bool due = false;
        switch (t.wait) {
            case WaitKind::NextFrame:
                due = phase == WaitKind::NextFrame && Time::frameCount > t.frame;
                break;
            case WaitKind::Seconds:
                due = phase == WaitKind::NextFrame && Time::frameCount > t.frame && Time::time >= t.until;
                break;
            case WaitKind::SecondsRealtime:
                due = phase == WaitKind::NextFrame && Time::frameCount > t.frame &&
                      Time::unscaledTime >= t.until;
                break;
            case WaitKind::Until:
                due = phase == WaitKind::NextFrame && Time::frameCount > t.frame &&
                      (!t.condition || t.condition());
                break;
            case WaitKind::EndOfFrame:
                due = phase == WaitKind::EndOfFrame;
                break;
            case WaitKind::FixedStep:
                due = phase == WaitKind::FixedStep;
                break;
            case WaitKind::None:
                break;
        }
        if (due) Resume(t);
    }
    // Finished or stopped tasks free their coroutine frames here, never while one is running.
    if (!g_resuming) {
        // The handle does not own its frame, so the frame is destroyed by hand before the task
        // goes.
        std::erase_if(routines, [](const std::unique_ptr<RoutineTask>& t) {
            if (!(t->done || t->stopped)) return false;
            t->root.destroy();
            return true;
        });
    }
}

void Engine::Scheduler::Clear() {
    invokes.clear();
    for (auto& t : routines)
        if (t->root) t->root.destroy();
    routines.clear();
}
