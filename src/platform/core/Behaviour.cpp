/*
 * Gives behaviours delayed calls, coroutines and messages by method name. Timed work goes to the
 * engine's scheduler with this behaviour as its owner, while SendMessage calls the method at once.
 */
#include "platform/core/Engine.h"
#include "platform/core/Scheduler.h"

// The registered mask is used only when it describes this exact class. A subclass without its own
// type information gets all bits set, since its base's mask could miss hooks it overrides.
uint32_t Behaviour::hooks() const {
    const TypeInfo& type = GetType();
    return type.cppType && *type.cppType == typeid(*this) ? type.hooks : ~0u;
}

void Behaviour::Invoke(const std::string& method, float delay, std::function<void()> fn) {
    Engine::Get().scheduler().AddInvoke(this, method, delay, -1, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& method, float first, float every,
                                std::function<void()> fn) {
    // Clamped at 0 so that a negative interval cannot be confused with the -1 that Invoke passes
    // for a single call.
    Engine::Get().scheduler().AddInvoke(this, method, first, std::max(0.0f, every), std::move(fn));
}

namespace {
// Looks the method up when the call is scheduled, so a wrong name is logged then; the null result
// makes the callers schedule nothing.
std::function<void()> ByName(Behaviour* self, const std::string& method) {
    const MethodInfo* m = self->GetType().FindMethod(method);
    if (!m) {
        Debug::LogError("'", self->GetType().name, "' on '", self->gameObject().name, "' has no method '",
                        method, "' to invoke");
        return nullptr;
    }
    return [self, m] { m->invoke(*self, MethodArg{}); };
}
}  // namespace

void Behaviour::Invoke(const std::string& method, float delay) {
    if (auto fn = ByName(this, method)) Invoke(method, delay, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& method, float first, float every) {
    if (auto fn = ByName(this, method)) InvokeRepeating(method, first, every, std::move(fn));
}

// A null name addresses all of this behaviour's invokes; the overloads taking a name narrow it to
// one method.
void Behaviour::CancelInvoke() { Engine::Get().scheduler().Cancel(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { Engine::Get().scheduler().Cancel(this, &method); }
bool Behaviour::IsInvoking() const { return Engine::Get().scheduler().Invoking(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const {
    return Engine::Get().scheduler().Invoking(this, &method);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // Tests the object's activity in the hierarchy, not whether this behaviour is enabled. On
    // refusal the routine never reaches the scheduler.
    if (!gameObject().activeInHierarchy()) {
        Debug::LogError("a routine cannot start on '", gameObject().name, "': the object is inactive");
        return {};
    }
    return Engine::Get().scheduler().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (handle) Engine::Get().scheduler().Stop(this, handle.id);
}

void Behaviour::StopAllCoroutines() { Engine::Get().scheduler().StopAll(this); }

bool Behaviour::SendMessage(std::string_view method, const MethodArg& arg) {
    const MethodInfo* m = GetType().FindMethod(method);
    if (!m) {
        Debug::LogError("'", GetType().name, "' on '", gameObject().name, "' has no method '", method, "'");
        return false;
    }
    // The outcome of the call is not passed on: true means only that the method was found.
    Engine::SafeCall(this, m->name.c_str(), [&] { m->invoke(*this, arg); });
    return true;
}
