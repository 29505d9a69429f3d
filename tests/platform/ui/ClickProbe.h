/*
 * Writes every call it receives, with its argument, as text into one list, so a test can compare
 * order and values together; VisitMethods lists the methods that bindings look up by name.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

// A behaviour the bindings call.
class ClickProbe : public Behaviour {
    GP_OBJECT(ClickProbe, Behaviour)
public:
    std::vector<std::string> calls;
    void Plain() { calls.push_back("Plain"); }
    void WithInt(int v) { calls.push_back("WithInt " + std::to_string(v)); }
    void WithBool(bool v) { calls.push_back(std::string("WithBool ") + (v ? "true" : "false")); }
    static void VisitMethods(MethodTable<ClickProbe>& m) {
        m("Plain", &ClickProbe::Plain);
        m("WithInt", &ClickProbe::WithInt);
        m("WithBool", &ClickProbe::WithBool);
    }
};
