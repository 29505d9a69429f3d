/*
 * Holds one registered field visitor, its name and an optional reset in a single static, and
 * forwards lookups and visits to them; a second Register replaces the first, and without one
 * lookups return false and visits do nothing.
 */
#include "platform/core/StateRecord.h"

#include "platform/core/SceneFile.h"

namespace {
struct State {
    std::string name;
    StateRecord::Visit visit;
    std::function<void()> reset;
};
// Built on first use, so registering during static initialisation works.
State& S() {
    static State s;
    return s;
}
}  // namespace

void StateRecord::Register(const std::string& name, Visit visit) {
    S().name = name;
    S().visit = std::move(visit);
}
bool StateRecord::registered() { return static_cast<bool>(S().visit); }
const std::string& StateRecord::name() { return S().name; }

bool StateRecord::FindField(const std::string& path, FieldAccess& out) {
    if (!S().visit) return false;
    return FindFieldByPath(S().visit, path, out);
}

void StateRecord::VisitFields(FieldVisitor& f) {
    if (S().visit) S().visit(f);
}
void StateRecord::SetReset(std::function<void()> reset) { S().reset = std::move(reset); }
void StateRecord::Reset() {
    if (S().reset) S().reset();
}
