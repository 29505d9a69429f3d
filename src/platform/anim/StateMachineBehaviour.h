#pragma once
// A behaviour attached to a controller state: it hears the state being entered, updated each step
// and left. Controller files name the class ("behaviours": [{"type": "ResetStopping", ...}]); every
// animator using the controller gets its own instance, its fields set from the same JSON object.
//
// A class registers once in its .cpp: GP_STATE_BEHAVIOUR(ResetStopping)
#include <functional>
#include <memory>
#include <string>

#include "platform/core/TypeInfo.h"

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex) {}
    virtual void VisitFields(FieldVisitor& f) {}

    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
    static bool Register(const std::string& type, Factory factory);
    static std::unique_ptr<StateMachineBehaviour> Create(const std::string& type);  // null when unknown
};

#define GP_STATE_BEHAVIOUR(Class)                                                                    \
    [[maybe_unused]] static const bool gp_state_behaviour_##Class = StateMachineBehaviour::Register( \
        #Class, [] { return std::unique_ptr<StateMachineBehaviour>(new Class()); });
