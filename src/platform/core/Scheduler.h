#pragma once
// Delayed calls and routines of behaviours (internal to the engine).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Routine.h"

struct RoutineTask {
    int id = 0;
    Behaviour* owner = nullptr;
    std::shared_ptr<LiveBlock> ownerLive;
    Routine::Handle root;
    Routine::Handle leaf;  // the innermost routine, resumed when the wait is over
    WaitKind wait = WaitKind::None;
    float until = 0;
    int frame = 0;  // frame in which the wait began
    std::function<bool()> condition;
    bool done = false;
    bool stopped = false;
};

struct Engine::Scheduler {
    struct InvokeEntry {
        Behaviour* owner;
        std::shared_ptr<LiveBlock> ownerLive;
        std::string name;
        float due;
        float repeat;  // < 0 for a single call
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes;
    std::vector<std::unique_ptr<RoutineTask>> routines;
    int nextRoutineId = 1;

    void AddInvoke(Behaviour* b, const std::string& name, float delay, float repeat,
                   std::function<void()> fn);
    void Cancel(Behaviour* b, const std::string* name);
    bool Invoking(const Behaviour* b, const std::string* name) const;
    void RunDueInvokes();

    RoutineHandle Start(Behaviour* b, Routine r);
    void Stop(Behaviour* b, int id);
    void StopAll(const Behaviour* b);
    void RunRoutines(WaitKind phase);
    void Resume(RoutineTask& t);
    void Clear();
};
