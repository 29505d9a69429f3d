/*
 * Reaches members of classes by registered type and member name, driven by a table indexed with
 * PendingMember. A caller first finds a behaviour through SceneInstance or On, then passes it with
 * the same member to Call or to a field accessor. The accessors share Field, which checks the
 * field's kind before a raw pointer is used.
 */
#include "state/PendingClasses.h"

#include <array>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"

namespace {

using enum PendingMember;

// One entry per PendingMember, in its order (none now).
constexpr std::array<PendingEntry, 0> kEntries{};

// Entry indexes the table by enum value, so a misplaced row would silently yield another member's
// names; this check stops the build instead. An empty table passes because the loop body never
// runs.
constexpr bool InEnumOrder() {
    for (size_t i = 0; i < std::size(kEntries); ++i)
        if (static_cast<size_t>(kEntries[i].member) != i) return false;
    return true;
}
static_assert(InEnumOrder(), "kEntries must list the pending members in the order of PendingMember");

// On a kind mismatch `out` has already been filled, so callers use it only when this returns true.
bool Field(Behaviour& target, PendingMember member, FieldKind kind, FieldAccess& out) {
    return FindField(target, Pending::Entry(member).name, out) && out.kind == kind;
}

}  // namespace

namespace Pending {

std::span<const PendingEntry> Entries() { return kEntries; }

// Needs a row for `member`: the index is not range-checked here.
const PendingEntry& Entry(PendingMember member) { return Entries()[static_cast<size_t>(member)]; }

Behaviour* SceneInstance(PendingMember member) {
    const char* type = Entry(member).type;
    if (!TypeRegistry::Find(type)) return nullptr;
    Behaviour* found = nullptr;
    detail::ForEachGameObject(false, [&](GameObject& go) {
        // The walk goes on while the callback returns true, so it ends at the first match.
        found = dynamic_cast<Behaviour*>(go.GetComponent(type));
        return found == nullptr;
    });
    return found;
}

Behaviour* On(const GameObject& go, PendingMember member) {
    const char* type = Entry(member).type;
    if (!TypeRegistry::Find(type)) return nullptr;
    return dynamic_cast<Behaviour*>(go.GetComponent(type));
}

bool Call(Behaviour& target, PendingMember member, const MethodArg& arg) {
    return target.SendMessage(Entry(member).name, arg);
}

bool SetBool(Behaviour& target, PendingMember member, bool value) {
    FieldAccess f;
    if (!Field(target, member, FieldKind::Bool, f)) return false;
    *static_cast<bool*>(f.ptr) = value;
    return true;
}

// nullopt keeps a missing field apart from one that holds false.
std::optional<bool> GetBool(Behaviour& target, PendingMember member) {
    FieldAccess f;
    if (!Field(target, member, FieldKind::Bool, f)) return std::nullopt;
    return *static_cast<bool*>(f.ptr);
}

std::optional<int> GetInt(Behaviour& target, PendingMember member) {
    FieldAccess f;
    if (!Field(target, member, FieldKind::Int, f)) return std::nullopt;
    return *static_cast<int*>(f.ptr);
}

// True needs both a Ref field of that name and a refSet that reports success.
bool SetRef(Behaviour& target, PendingMember member, Object* value) {
    FieldAccess f;
    return Field(target, member, FieldKind::Ref, f) && f.refSet(f.ptr, value);
}

Object* GetRef(Behaviour& target, PendingMember member) {
    FieldAccess f;
    return Field(target, member, FieldKind::Ref, f) ? f.refGet(f.ptr) : nullptr;
}

}  // namespace Pending
