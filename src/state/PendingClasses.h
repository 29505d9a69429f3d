#pragma once
// Classes that later subsystems build, and the members of them that existing code already needs.
// Each has its public header now, in the folder where it will live (weapons/BallThrowContoller.h,
// ...), with the typed functions
// its callers use. Until the class exists, those functions reach it here, by its registered type and
// member name; a scene without one, or a build without its subsystem yet, has no effect.
//
// This is the only place that names them. tests/state/PendingClassesTest lists the entries and fails
// once one of these types is registered: then its header calls the class directly and its entry goes.
#include <optional>
#include <span>

#include "platform/core/Component.h"

// None is pending now: every class the game's code reached by name exists and is called directly.
// The mechanism stays for a class that a later change needs before it is built.
enum class PendingMember {};

struct PendingEntry {
    PendingMember member;
    const char* type;    // the class's registered type name
    const char* name;    // the method or field
    const char* header;  // where its typed functions are
};

namespace Pending {

// Every entry, in the order of PendingMember.
std::span<const PendingEntry> Entries();
const PendingEntry& Entry(PendingMember member);

// The first active behaviour of the member's class in the loaded scenes; null without one.
Behaviour* SceneInstance(PendingMember member);
// The member's class on this object; null without one.
Behaviour* On(const GameObject& go, PendingMember member);

// Calls the member (a method) on that behaviour; false when it has no such method (with an error
// line naming the behaviour and the method).
bool Call(Behaviour& target, PendingMember member, const MethodArg& arg = {});

// Fields: false / nullopt / null when the behaviour has no such field of that kind.
bool SetBool(Behaviour& target, PendingMember member, bool value);
std::optional<bool> GetBool(Behaviour& target, PendingMember member);
std::optional<int> GetInt(Behaviour& target, PendingMember member);
bool SetRef(Behaviour& target, PendingMember member, Object* value);
Object* GetRef(Behaviour& target, PendingMember member);

}  // namespace Pending
