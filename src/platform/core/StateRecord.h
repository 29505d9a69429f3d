#pragma once
// The game's shared state record registers its fields here, so the scenario runner and the debug
// tools can read and write them by name ("state.Mode"). Until the game registers one, lookups fail
// with a clear message.
#include <functional>
#include <string>

#include "platform/core/TypeInfo.h"

class StateRecord {
public:
    using Visit = std::function<void(FieldVisitor&)>;
    // `name` is for messages ("GlobalConstant"); `visit` visits every public static field.
    static void Register(const std::string& name, Visit visit);
    static bool registered();
    static const std::string& name();
    // False when nothing is registered or there is no such field. Dotted paths go into records.
    static bool FindField(const std::string& path, FieldAccess& out);
    static void VisitFields(FieldVisitor& f);
    // Restores the initial values, when the game gave a reset (tests only).
    static void SetReset(std::function<void()> reset);
    static void Reset();
};
