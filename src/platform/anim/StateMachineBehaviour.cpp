/*
 * Maps type names to factories and makes a new behaviour on request.
 */
#include "platform/anim/StateMachineBehaviour.h"

#include <map>
#include <mutex>

namespace {
// Built on first use, so registrations run by static initialisers in other files find it whatever
// their order.
std::map<std::string, StateMachineBehaviour::Factory>& Factories() {
    static std::map<std::string, StateMachineBehaviour::Factory> f;
    return f;
}
}  // namespace

bool StateMachineBehaviour::Register(const std::string& type, Factory factory) {
    Factories()[type] = std::move(factory);
    return true;
}

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Create(const std::string& type) {
    auto it = Factories().find(type);
    return it == Factories().end() ? nullptr : it->second();
}
