#pragma once
// A controller asset: parameters, layers, states and transitions, read from
// content/controllers/<name>.json:
//
// { "parameters": [ {"name": "Forward", "type": "float", "default": 0},     // float|int|bool|trigger
//                   {"name": "Jump", "type": "trigger"} ],
//   "layers": [ { "name": "Base Layer", "weight": 1, "ikPass": true, "defaultState": "Grounded",
//     "states": [ { "name": "Grounded", "length": 1.0, "loop": true, "speed": 1, "tag": "",
//                   "speedParameter": "",              // a float parameter multiplying the speed
//                   "pose": "poses/hero_walk.json",    // pose clip played by the state
//                   "rootVelocity": [0, 0, 1.4],      // local units per second at speed 1
//                   // or, instead of pose/length/rootVelocity, a 1D blend by a float parameter:
//                   "blend": {"parameter": "Forward", "motions": [
//                       {"threshold": 0, "pose": "poses/idle.json", "length": 3},
//                       {"threshold": 1, "pose": "poses/walk.json", "length": 1, "rootVelocity": [0, 0,
//                       2]}]},
//                   "events": [ {"time": 0.5, "function": "FootL", "arg": 1} ],
//                   "onEnter": ["Method"], "onExit": ["Method"],  // methods by name on the object
//                   "behaviours": [ {"type": "StateBehaviourClass", <field>: <value>} ] } ],
//     "transitions": [ { "from": "Grounded",         // a state, or "Any" for any state
//                        "to": "Airborne",
//                        "conditions": [ {"parameter": "OnGround", "mode": "IfNot"} ],
//                        // modes: If, IfNot (bools, triggers), Greater, Less, Equals, NotEqual
//                        "hasExitTime": false, "exitTime": 0.9, "duration": 0.1,  // seconds
//                        "canTransitionToSelf": false } ] } ] }
//
// A transition fires when all its conditions hold and, with hasExitTime, once the source state's
// normalized time passes exitTime (for exitTime < 1 on looping states: once per loop, at that point
// of the loop). A transition without conditions needs an exit time. Triggers named in the conditions
// of a transition that fires are consumed. Every problem in the file is one error line naming the
// file and the item, and the item is skipped.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/math/Math.h"

class PoseClip;

class AnimatorController : public Asset {
    GP_OBJECT(AnimatorController, Asset)
public:
    enum class ParamType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Float;
        float defaultValue = 0;  // bools and triggers: 0 or 1
    };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
        int parameterIndex = -1;  // into `parameters` once parsed; -1: look it up by name
    };
    struct Event {
        float time = 0;  // normalized, in [0, 1]
        std::string function;
        nlohmann::json arg;  // null, bool, number or string
    };
    struct Motion {
        float threshold = 0;
        const PoseClip* pose = nullptr;
        float length = 1;
        Vector3 rootVelocity{};
    };
    struct State {
        std::string name;
        std::string tag;
        float length = 1.0f;
        bool loop = false;
        float speed = 1.0f;
        std::string speedParameter;
        const PoseClip* pose = nullptr;
        Vector3 rootVelocity{};
        float rootAngularVelocity = 0;  // degrees a second about up
        std::vector<Event> events;      // sorted by time
        std::vector<std::string> onEnter, onExit;
        nlohmann::json behaviours = nlohmann::json::array();
        int nameHash = 0;
        std::string blendParameter;                              // with motions: a 1D blend tree
        std::vector<Motion> motions;                             // sorted by threshold
        int speedParameterIndex = -1, blendParameterIndex = -1;  // as Condition::parameterIndex
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0;  // seconds
        bool canTransitionToSelf = false;
    };
    struct Layer {
        std::string name;
        float weight = 1;
        bool ikPass = false;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
        int FindState(const std::string& name) const;  // -1 when absent
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    // Parses controller JSON; problems go to the log with `where` (the file) and are skipped.
    static std::unique_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& where);
    int FindParameter(const std::string& name) const;
};
