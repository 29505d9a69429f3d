/*
 * Plays a controller's states on an object's bones and offers the calls by which game code steers
 * that playback. An Animator holds its settings and leaves most of the work to an AnimatorRuntime,
 * which EnsureRuntime builds on first need and SetController throws away. Each frame Advance moves
 * the clock of every layer, firing events and choosing transitions, then blends the layers into
 * one local pose and writes it to the bones. IK goals are applied after that, because the pose
 * write would overwrite them, and root motion moves the object last. Parameters link the two
 * sides: setters change them at any time and the next step reads them.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseClip.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Transform.h"

GP_REGISTER(Animator)

using Ctrl = AnimatorController;

namespace {

// Human() indexes this by the numeric value of HumanBodyBones, so the order has to follow that
// enum, with a name for each value below LastBone. Names are compared with object names exactly,
// case included.
const char* kBoneNames[] = {"Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
                            "LeftFoot",     "RightFoot",     "Spine",         "Chest",        "Neck",
                            "Head",         "LeftShoulder",  "RightShoulder", "LeftUpperArm", "RightUpperArm",
                            "LeftLowerArm", "RightLowerArm", "LeftHand",      "RightHand"};

// An integer is tried before a float, so 3 reaches the called method as an int and 3.5 as a float.
// An integer that JsonInt turns down falls through to the float branch; null, arrays and objects
// give an empty argument.
MethodArg ArgFromJson(const nlohmann::json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (int i = 0; j.is_number_integer() && JsonInt(j, i)) return i;
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return {};
}

// Whether some k >= 0 has from < k + e <= to (or from <= ... on the first step of a state).
bool Crossed(float from, float to, float e, bool loop, bool inclusiveStart) {
    // A clock running backwards, as a negative rate makes it, crosses nothing, so events do not
    // fire in reverse.
    if (to < from) return false;
    if (!loop) return inclusiveStart ? (from <= e && e <= to) : (from < e && e <= to);
    float k = std::ceil(from - e);  // smallest k with k + e >= from
    // For e = 1 on the first step, ceil(0 - 1) is -1 and the point would be 0. Holding k at 0 puts
    // the point at 1, so an event at the end of a clip does not fire at its start.
    if (k < 0) k = 0;
    float point = k + e;
    // From 0.9 to 1.2 with e = 0.1, k is 1 and the point 1.1 is crossed. A step that starts
    // exactly on the point must not count it again, as the step before ended there: from 0.5 with
    // e = 0.5 tests 1.5 instead.
    if (!inclusiveStart && point <= from) point += 1;
    return point <= to;
}

}  // namespace

// Everything playback needs beyond the Animator's own fields: parameter values, layer clocks, bone
// bindings and IK goals. Layer and state numbers passed between these methods are indices into the
// controller's lists, and StateOf does not check them, so callers have to pass valid ones.
struct AnimatorRuntime {
    Animator& owner;
    Ctrl* ctrl = nullptr;

    struct Param {
        std::string name;
        Ctrl::ParamType type;
        // One float serves every type. A bool is 0 or 1, a trigger is 1 from SetTrigger until a
        // transition consumes it, and an int is stored converted, which is exact up to 2^24 in
        // size.
        float value = 0;
        // The speed that SmoothDamp carries from one damped SetFloat call to the next.
        float dampVelocity = 0;
    };
    std::vector<Param> params;
    std::unordered_map<std::string, int> paramIndex;

    // next is -1 while no transition runs. During one, cur and next both advance and both count as
    // entered, while elapsed runs towards duration in step time, which the animator's speed has
    // already scaled.
    struct LayerState {
        int cur = 0;
        float t = 0;        // normalized time of cur
        bool fresh = true;  // cur was just entered: an event at its very start still fires
        int next = -1;
        float nextT = 0;
        bool nextFresh = true;
        float elapsed = 0, duration = 0;
        float weight = 1;
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
    };
    std::vector<LayerState> layers;

    struct Bone {
        Ref<Transform> t;
        Vector3 restPos;
        Quaternion restRot;
    };
    // Grows as clips are played for the first time. Indices stay valid until Rebind empties the
    // list, since entries are not removed one by one. The rest pose is the local pose a bone had
    // when BoneFor first found it, and clip samples are offsets from it.
    std::vector<Bone> bones;
    // A key that matched no object is kept as -1, so the hierarchy is not searched again for it on
    // every frame.
    std::unordered_map<std::string, int> boneIndex;  // by track key
    // The bone of each track of the clips played so far, in track order (cleared with boneIndex).
    std::vector<std::pair<const PoseClip*, std::vector<int>>> clipBones;
    // The result refers into clipBones, which may reallocate when another clip is added, so finish
    // with it before asking for a different clip. The first call for a clip can also make bones
    // grow, through BoneFor.
    const std::vector<int>& BonesOf(const PoseClip& clip) {
        for (auto& [c, ids] : clipBones)
            if (c == &clip && ids.size() == clip.tracks.size()) return ids;
        // An entry for this clip still exists here if its track count has changed since the list
        // was built; it is dropped so that the new list is the one found next time.
        std::erase_if(clipBones, [&](const auto& e) { return e.first == &clip; });
        std::vector<int> ids;
        ids.reserve(clip.tracks.size());
        for (auto& tr : clip.tracks) ids.push_back(BoneFor(tr.bone));
        clipBones.emplace_back(&clip, std::move(ids));
        return clipBones.back().second;
    }
    std::vector<Ref<Transform>> humanBones =
        std::vector<Ref<Transform>>(static_cast<size_t>(HumanBodyBones::LastBone));
    bool humanBound = false;

    struct Goal {
        Vector3 position{};
        Quaternion rotation = Quaternion::identity();
        float positionWeight = 0, rotationWeight = 0;
    };
    // Goals and look-at weights last from frame to frame, as Advance does not clear them. Whoever
    // raises a weight has to bring it back to 0 to let go of the limb.
    Goal goals[4];
    Vector3 lookAt{};
    float lookWeight = 0, lookBody = 0, lookHead = 1, lookEyes = 0, lookClamp = 0.5f;

    // Method names already reported, so an event that fires on every loop logs one error and not a
    // stream of them.
    std::unordered_set<std::string> reportedMissing;

    // Scratch for pose blending.
    struct Sample {
        // While this is false, rot and pos hold nothing usable, and the first write to the bone
        // blends from its rest pose.
        bool touched = false;
        Quaternion rot;
        Vector3 pos;
    };
    std::vector<Sample> scratch, layerScratch, mixScratch;

    explicit AnimatorRuntime(Animator& a) : owner(a) {}

    // Puts parameters and layers at the controller's defaults but calls no entry methods;
    // EnsureRuntime does that once the runtime is in place. A null controller leaves all the lists
    // empty.
    void Bind(Ctrl* c) {
        ctrl = c;
        params.clear();
        paramIndex.clear();
        layers.clear();
        if (!ctrl) return;
        for (auto& p : ctrl->parameters) {
            paramIndex[p.name] = static_cast<int>(params.size());
            params.push_back({p.name, p.type, p.defaultValue, 0});
        }
        for (auto& l : ctrl->layers) {
            LayerState ls;
            ls.cur = l.defaultState;
            ls.weight = l.weight;
            // One list for each state, even if it stays empty, so that Enter, Exit and Step can
            // index by state number without a check.
            ls.behaviours.resize(l.states.size());
            for (size_t s = 0; s < l.states.size(); ++s) {
                for (auto& bj : l.states[s].behaviours) {
                    // An entry that is not a JSON object takes the end iterator and so counts as
                    // having no type, which keeps the comparison below valid.
                    auto typeIt = bj.is_object() ? bj.find("type") : bj.end();
                    std::string type =
                        typeIt != bj.end() && typeIt->is_string() ? typeIt->get<std::string>() : "";
                    auto b = StateMachineBehaviour::Create(type);
                    if (!b) {
                        Debug::LogError("controller '", ctrl->path, "': state '", l.states[s].name,
                                        "' names unknown state behaviour '", type, "'");
                        continue;
                    }
                    SetBehaviourFields(*b, bj, l.states[s].name);
                    ls.behaviours[s].push_back(std::move(b));
                }
            }
            layers.push_back(std::move(ls));
        }
    }

    // Walks the behaviour's fields and looks each one up in the JSON. A field without an entry
    // keeps the value it was constructed with, and a key that matches no field is passed over
    // silently. A value that cannot be read is logged, and the remaining fields are still set.
    void SetBehaviourFields(StateMachineBehaviour& b, const nlohmann::json& j, const std::string& state) {
        struct V : FieldVisitor {
            const nlohmann::json* j;
            std::string where;
            void Visit(const char* name, const FieldAccess& field) override {
                auto it = j->find(name);
                if (it == j->end()) return;
                std::string why;
                if (!FieldFromJson(field, *it, RefResolver{}, why))
                    Debug::LogError(where, ": field '", name, "': ", why);
            }
        } v;
        v.j = &j;
        v.where = "controller state '" + state + "'";
        b.VisitFields(v);
    }

    // The pointer is good until the next parameter is added, as params may reallocate. An existing
    // parameter keeps its declared type whatever type is asked for: SetTrigger on one declared
    // Bool sets it to 1 and no transition resets it, since Consume goes by the stored type.
    Param* FindParam(const std::string& name, Ctrl::ParamType type, bool create) {
        if (auto it = paramIndex.find(name); it != paramIndex.end()) return &params[it->second];
        if (!create) return nullptr;
        if (ctrl)
            Debug::LogWarning("Animator on '", owner.gameObject().name, "': parameter '", name,
                              "' is not in controller '", ctrl->path, "'; added");
        paramIndex[name] = static_cast<int>(params.size());
        params.push_back({name, type, 0, 0});
        return &params.back();
    }
    float Value(const std::string& name) const {
        auto it = paramIndex.find(name);
        return it == paramIndex.end() ? 0.0f : params[it->second].value;
    }
    // A parameter the controller names, by its index there (Bind keeps the controller's order).
    int Slot(int index, const std::string& name) const {
        // The name is compared too, so an index that is unset or does not fit falls back to the
        // lookup by name instead of reading some other parameter.
        if (index >= 0 && static_cast<size_t>(index) < params.size() &&
            params[static_cast<size_t>(index)].name == name)
            return index;
        auto it = paramIndex.find(name);
        return it == paramIndex.end() ? -1 : it->second;
    }
    float Value(int index, const std::string& name) const {
        const int slot = Slot(index, name);
        return slot < 0 ? 0.0f : params[static_cast<size_t>(slot)].value;
    }

    const Ctrl::State& StateOf(int layer, int s) const { return ctrl->layers[layer].states[s]; }

    // A speed of 1.5 with a speed parameter of 2 gives a rate of 3. A speed parameter that does
    // not exist reads as 0, which stops the state's clock.
    float StateRate(const Ctrl::State& s) const {
        float rate = s.speed;
        if (!s.speedParameter.empty()) rate *= Value(s.speedParameterIndex, s.speedParameter);
        return rate;
    }

    // What a state plays now: for a blend, the two motions around the parameter and the weight of
    // the second; otherwise its own pose.
    struct Play {
        const PoseClip* a = nullptr;
        const PoseClip* b = nullptr;
        float u = 0;
        float length = 1;
        Vector3 root{};
    };
    // Thresholds have to be in ascending order. With thresholds 0, 2 and 6 and a parameter of 3,
    // the search stops at the third motion, so the pair is 2 and 6 and u is (3 - 2) / 4 = 0.25.
    // Motion lengths of 1.0 and 0.6 then give a length of 0.9.
    Play Evaluate(const Ctrl::State& st) const {
        Play p;
        if (st.motions.empty()) {
            p.a = st.pose;
            p.length = st.length;
            p.root = st.rootVelocity;
            return p;
        }
        float v = Value(st.blendParameterIndex, st.blendParameter);
        auto& m = st.motions;
        size_t hi = 0;
        while (hi < m.size() && m[hi].threshold < v) ++hi;
        // At or below the first threshold, or above the last, a single motion plays and b stays
        // null, so the blend does not extrapolate.
        if (hi == 0 || hi == m.size()) {
            auto& only = m[hi == 0 ? 0 : m.size() - 1];
            p.a = only.pose;
            p.length = only.length;
            p.root = only.rootVelocity;
            return p;
        }
        auto& lo = m[hi - 1];
        auto& up = m[hi];
        float span = up.threshold - lo.threshold;
        p.u = span > 0 ? (v - lo.threshold) / span : 0;
        p.a = lo.pose;
        p.b = up.pose;
        p.length = lo.length + (up.length - lo.length) * p.u;
        p.root = Vector3::LerpUnclamped(lo.rootVelocity, up.rootVelocity, p.u);
        return p;
    }

    // The length is that of the blend at the present parameter value, so it can change from frame
    // to frame. The speed is the state's own, without its speed parameter.
    AnimatorStateInfo Info(int layer, int s, float t) const {
        AnimatorStateInfo info;
        if (!ctrl) return info;
        auto& st = StateOf(layer, s);
        info.name = st.name;
        info.tag = st.tag;
        info.shortNameHash = st.nameHash;
        info.fullPathHash = Animator::StringToHash(ctrl->layers[layer].name + "." + st.name);
        info.normalizedTime = t;
        info.length = Evaluate(st).length;
        info.speed = st.speed;
        info.loop = st.loop;
        return info;
    }

    // Calls `method` on every behaviour of the object that has it (disabled ones too).
    void Dispatch(const std::string& method, const MethodArg& arg, const std::string& state) {
        bool found = false;
        // Gathered first: a called method may add components to the object.
        std::vector<std::pair<Behaviour*, const MethodInfo*>> targets;
        for (auto& c : owner.gameObject().components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || !b->alive() || b->destroyPending()) continue;
            if (const MethodInfo* m = b->GetType().FindMethod(method)) targets.emplace_back(b, m);
        }
        for (auto& [b, m] : targets) {
            found = true;
            // A method called earlier in this loop may have destroyed a later target. Such a
            // target still counts as found, so no error is logged for it.
            if (!b->alive()) continue;
            Engine::SafeCall(b, m->name.c_str(), [&] { m->invoke(*b, arg); });
        }
        if (!found && reportedMissing.insert(method).second)
            Debug::LogError("Animator on '", owner.gameObject().name, "': state '", state, "' calls '",
                            method, "', which no behaviour of the object has");
    }

    // Methods named in the controller run before the state's behaviour objects. Callers update cur
    // or next first, so a callback that asks the animator for its state already sees the new one.
    void Enter(int layer, int s) {
        auto& st = StateOf(layer, s);
        for (auto& m : st.onEnter) Dispatch(m, {}, st.name);
        auto info = Info(layer, s, 0);
        for (auto& b : layers[layer].behaviours[s]) b->OnStateEnter(owner, info, layer);
    }
    // Called while the state is still recorded as cur or next, with t the normalized time at which
    // it is left.
    void Exit(int layer, int s, float t) {
        auto& st = StateOf(layer, s);
        for (auto& m : st.onExit) Dispatch(m, {}, st.name);
        auto info = Info(layer, s, t);
        for (auto& b : layers[layer].behaviours[s]) b->OnStateExit(owner, info, layer);
    }

    // from and to are normalized times that go on counting past 1 on a loop. fresh lets an event
    // at exactly from fire on the first step of a state.
    void Events(int layer, int s, float from, float to, bool fresh) {
        auto& st = StateOf(layer, s);
        for (auto& e : st.events) {
            if (!st.loop) {
                if (Crossed(from, to, e.time, false, fresh))
                    Dispatch(e.function, ArgFromJson(e.arg), st.name);
                continue;
            }
            // Once per pass: count the passes through e.time in the step (several at high speed).
            float f = from;
            bool inc = fresh;
            // From 0.25 to 2.5 with an event at 0.5, f moves to 0.5, 1.5 and 2.5, which makes
            // three calls, and the next point, 3.5, lies outside. The guard caps the calls at 16
            // per event and step.
            for (int guard = 0; guard < 16 && Crossed(f, to, e.time, true, inc); ++guard) {
                Dispatch(e.function, ArgFromJson(e.arg), st.name);
                // The same arithmetic as in Crossed, to move f onto the point just fired. From
                // there the start is exclusive, or that point would fire again.
                float k = std::ceil(f - e.time);
                if (k < 0) k = 0;
                float point = k + e.time;
                if (!inc && point <= f) point += 1;
                f = point;
                inc = false;
            }
        }
    }

    // All conditions have to hold, and an empty list holds at once. Equals compares floats
    // exactly, which suits ints and values set outright; a damped float can pass the threshold
    // without matching it in any step.
    bool ConditionsHold(const Ctrl::Transition& tr) const {
        for (auto& c : tr.conditions) {
            float v = Value(c.parameterIndex, c.parameter);
            bool ok = false;
            switch (c.mode) {
                case Ctrl::ConditionMode::If:
                    ok = v != 0;
                    break;
                case Ctrl::ConditionMode::IfNot:
                    ok = v == 0;
                    break;
                case Ctrl::ConditionMode::Greater:
                    ok = v > c.threshold;
                    break;
                case Ctrl::ConditionMode::Less:
                    ok = v < c.threshold;
                    break;
                case Ctrl::ConditionMode::Equals:
                    ok = v == c.threshold;
                    break;
                case Ctrl::ConditionMode::NotEqual:
                    ok = v != c.threshold;
                    break;
            }
            if (!ok) return false;
        }
        return true;
    }

    // Resets just the triggers that this transition tests. Other triggers stay set until a
    // transition that tests them is taken or ResetTrigger is called.
    void Consume(const Ctrl::Transition& tr) {
        for (auto& c : tr.conditions)
            if (const int slot = Slot(c.parameterIndex, c.parameter); slot >= 0)
                if (params[static_cast<size_t>(slot)].type == Ctrl::ParamType::Trigger)
                    params[static_cast<size_t>(slot)].value = 0;
    }

    // On a loop, an exit time below 1 counts in the one step of each pass that crosses it. With
    // 0.75, a step from 0.7 to 0.8 qualifies, and if the conditions fail then, the next chance
    // comes at 1.75. In the other cases it is a threshold that stays reached: 2.5 on a loop is met
    // from two and a half passes onwards.
    bool ExitReached(const Ctrl::Transition& tr, const Ctrl::State& st, float from, float to,
                     bool fresh) const {
        if (!tr.hasExitTime) return true;
        if (tr.exitTime < 1.0f && st.loop) return Crossed(from, to, tr.exitTime, true, fresh);
        return to >= tr.exitTime;
    }

    void StartTransition(int layer, const Ctrl::Transition& tr) {
        auto& L = layers[layer];
        // Triggers are cleared before any callback runs, so a trigger that an exit or entry method
        // sets is kept for a later step.
        Consume(tr);
        // A cut: the old state is left and the new one entered within this call, and next stays at
        // -1.
        if (tr.duration <= 0) {
            Exit(layer, L.cur, L.t);
            L.cur = tr.to;
            L.t = 0;
            L.fresh = true;
            Enter(layer, L.cur);
            return;
        }
        // With a duration, the new state is entered now and the old one is left when Step finds
        // the blend complete, so both are active in between.
        L.next = tr.to;
        L.nextT = 0;
        L.nextFresh = true;
        L.elapsed = 0;
        L.duration = tr.duration;
        Enter(layer, L.next);
    }

    // Every layer back in its default state at its start, the controller's parameters at their defaults.
    void Rewind() {
        if (!ctrl) return;
        // Parameters added at run time are not in the controller's list, so this pass is what
        // resets them; the next one restores the declared defaults.
        for (auto& p : params) p.value = p.dampVelocity = 0;
        for (auto& p : ctrl->parameters)
            if (auto* mine = FindParam(p.name, p.type, false)) mine->value = p.defaultValue;
        for (size_t l = 0; l < layers.size(); ++l)
            SwitchTo(static_cast<int>(l), ctrl->layers[l].defaultState, 0);
    }

    // A negative t asks for no particular time: the current state then plays on undisturbed, and a
    // different state starts at 0. With t at 0 or above, the current state jumps to that time
    // without exit or entry calls.
    void SwitchTo(int layer, int s, float t) {
        auto& L = layers[layer];
        // The target of a running transition has already had its entry calls, so it gets its exit
        // calls before it is dropped. That holds even if it is the state asked for, which is then
        // entered anew.
        if (L.next >= 0) {
            Exit(layer, L.next, L.nextT);
            L.next = -1;
        }
        bool same = s == L.cur;
        if (!same) Exit(layer, L.cur, L.t);
        if (t >= 0 || !same) {
            L.t = std::max(t, 0.0f);
            L.fresh = true;
        }
        L.cur = s;
        if (!same) Enter(layer, s);
    }

    // Advances one layer by dt, which already includes the animator's speed. Events of the span
    // just played come first, then either the progress of a running blend or the search for a new
    // transition. rootMove gathers the base layer's motion in the object's local space.
    void Step(int layer, float dt, Vector3& rootMove, float& rootTurn) {
        auto& L = layers[layer];
        const auto& lay = ctrl->layers[layer];
        auto& st = StateOf(layer, L.cur);
        float from = L.t;
        const Play cp = Evaluate(st);
        // Turns seconds into passes of the state: 0.1 s at a rate of 2 over a length of 0.8 s adds
        // 0.25.
        L.t += dt * StateRate(st) / cp.length;
        bool fresh = L.fresh;
        // Cleared before Events, because an event method may call Play, which sets it again for
        // the state it starts.
        L.fresh = false;
        Events(layer, L.cur, from, L.t, fresh);
        // Layers above the base add no root motion. During a transition the mixed motion of both
        // states is added further down instead.
        if (layer == 0 && L.next < 0) {
            rootMove += cp.root * (dt * StateRate(st));
            rootTurn += st.rootAngularVelocity * dt * StateRate(st);
        }
        if (L.next >= 0) {
            auto& nx = StateOf(layer, L.next);
            float nfrom = L.nextT;
            const Play np = Evaluate(nx);
            L.nextT += dt * StateRate(nx) / np.length;
            bool nfresh = L.nextFresh;
            L.nextFresh = false;
            Events(layer, L.next, nfrom, L.nextT, nfresh);
            L.elapsed += dt;
            // WritePose derives its weight in the same way, so root and pose blend together: 0.1 s
            // into a blend of 0.25 s gives 0.4.
            float u = L.duration > 0 ? std::clamp(L.elapsed / L.duration, 0.0f, 1.0f) : 1.0f;
            if (layer == 0) {
                rootMove += (cp.root * (1 - u) * StateRate(st) + np.root * u * StateRate(nx)) * dt;
                rootTurn += (st.rootAngularVelocity * (1 - u) + nx.rootAngularVelocity * u) * dt;
            }
            for (auto& b : L.behaviours[L.next]) b->OnStateUpdate(owner, Info(layer, L.next, L.nextT), layer);
            if (L.elapsed >= L.duration) {
                Exit(layer, L.cur, L.t);
                L.cur = L.next;
                // The new state brings its own clock along, so it carries on from where the blend
                // had taken it and does not start over.
                L.t = L.nextT;
                L.next = -1;
            }
        } else {
            // Any-state transitions first, then the current state's, in file order.
            for (int pass = 0; pass < 2 && L.next < 0; ++pass) {
                // Reached only while no transition runs, so a blend is not interrupted from here.
                // A trigger set during a blend stays set until this search runs again.
                for (auto& tr : lay.transitions) {
                    if ((pass == 0) != (tr.from < 0)) continue;
                    if (pass == 1 && tr.from != L.cur) continue;
                    // Without this test, an any-state transition whose conditions go on holding
                    // would restart its own target on each step.
                    if (pass == 0 && tr.to == L.cur && !tr.canTransitionToSelf) continue;
                    if (!ConditionsHold(tr) || !ExitReached(tr, st, from, L.t, fresh)) continue;
                    StartTransition(layer, tr);
                    // Ends the outer loop as well. After a cut next is still -1, so the loop
                    // condition alone would let the second pass start another transition in the
                    // same step.
                    pass = 2;
                    break;
                }
            }
        }
        for (auto& b : L.behaviours[L.cur]) b->OnStateUpdate(owner, Info(layer, L.cur, L.t), layer);
    }

    // Asks the root's Find first and then searches the hierarchy by object name. The current local
    // pose is recorded as the rest pose at this moment, which is why a bone has to be bound before
    // a clip first moves it.
    int BoneFor(const std::string& key) {
        if (auto it = boneIndex.find(key); it != boneIndex.end()) return it->second;
        Transform* root = &owner.transform();
        Transform* t = root->Find(key);
        if (!t) t = FindByName(*root, key);
        int idx = -1;
        if (t) {
            idx = static_cast<int>(bones.size());
            bones.push_back({Ref<Transform>(t), t->localPosition(), t->localRotation()});
        }
        boneIndex[key] = idx;
        return idx;
    }
    // Depth first: a child and everything below it come before its next sibling, so with duplicate
    // names the first in that order wins. The starting transform itself is not considered.
    static Transform* FindByName(Transform& t, const std::string& n) {
        for (auto* c : t.children()) {
            if (c->gameObject().name == n) return c;
            if (auto* f = FindByName(*c, n)) return f;
        }
        return nullptr;
    }

    // Blends one clip at weight w over what out holds already. A bone that nothing has written yet
    // starts from its rest pose, so a weight of 0.3 takes it 0.3 of the way from rest to the clip.
    void Accumulate(std::vector<Sample>& out, const PoseClip* clip, const Ctrl::State& st, float t, float w) {
        if (!clip) return;
        // At t = 2.25 a looping state reads its clip at 0.25 of the length, while any other state
        // holds the last frame.
        float nt = st.loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
        float ct = nt * clip->length;
        const std::vector<int>& ids = BonesOf(*clip);
        for (size_t k = 0; k < clip->tracks.size(); ++k) {
            const auto& tr = clip->tracks[k];
            const int b = ids[k];
            if (b < 0 || !bones[b].t) continue;
            // BonesOf may just have bound new bones, which leaves out shorter than the indices in
            // ids.
            if (out.size() < bones.size()) out.resize(bones.size());
            Quaternion r = bones[b].restRot * clip->SampleRotation(tr, ct);
            Vector3 p = bones[b].restPos + clip->SamplePosition(tr, ct);
            auto& s = out[b];
            if (!s.touched) {
                s.touched = true;
                s.rot = Quaternion::Slerp(bones[b].restRot, r, w);
                s.pos = Vector3::Lerp(bones[b].restPos, p, w);
            } else {
                s.rot = Quaternion::Slerp(s.rot, r, w);
                s.pos = Vector3::Lerp(s.pos, p, w);
            }
        }
    }

    void AccumulateState(std::vector<Sample>& out, const Ctrl::State& st, float t, float w) {
        Play p = Evaluate(st);
        if (!p.b) {
            Accumulate(out, p.a, st, t, w);
            return;
        }
        // The blend of the two motions, then that blend weighed into what is there already.
        // Several blends can nest in one pose (layers, a transition): a scratch of its own each time,
        // kept between frames.
        std::vector<Sample> mix = std::move(mixScratch);
        mix.assign(bones.size(), Sample{});
        // Motion a goes in at full weight and b then pulls it u of the way over. Both are read at
        // the same normalized time, so clips of different length stay in phase: at t = 0.5, one of
        // 1.0 s is read at 0.5 s and one of 0.6 s at 0.3 s.
        Accumulate(mix, p.a, st, t, 1.0f);
        Accumulate(mix, p.b, st, t, p.u);
        // Either clip may have bound new bones after out was sized.
        if (out.size() < mix.size()) out.resize(mix.size());
        if (mix.size() < bones.size()) mix.resize(bones.size());
        for (size_t b = 0; b < mix.size(); ++b) {
            if (!mix[b].touched) continue;
            auto& d = out[b];
            if (!d.touched) {
                d.touched = true;
                d.rot = Quaternion::Slerp(bones[b].restRot, mix[b].rot, w);
                d.pos = Vector3::Lerp(bones[b].restPos, mix[b].pos, w);
            } else {
                d.rot = Quaternion::Slerp(d.rot, mix[b].rot, w);
                d.pos = Vector3::Lerp(d.pos, mix[b].pos, w);
            }
        }
        mixScratch = std::move(mix);
    }

    void WritePose() {
        scratch.assign(bones.size(), Sample{});
        for (size_t l = 0; l < layers.size(); ++l) {
            auto& L = layers[l];
            // The base layer has full weight whatever the controller says. Each later layer pulls
            // the bones it keys away from the result so far: a weight of 0.5 ends halfway between
            // the layers below and its own pose.
            float w = l == 0 ? 1.0f : L.weight;
            if (w <= 0) continue;
            layerScratch.assign(bones.size(), Sample{});
            auto& cur = StateOf(static_cast<int>(l), L.cur);
            AccumulateState(layerScratch, cur, L.t, 1.0f);
            if (L.next >= 0) {
                auto& nx = StateOf(static_cast<int>(l), L.next);
                float u = L.duration > 0 ? std::clamp(L.elapsed / L.duration, 0.0f, 1.0f) : 1.0f;
                // Laid over the current state, which went in at weight 1, so u is the share of the
                // next state for the bones it keys.
                AccumulateState(layerScratch, nx, L.nextT, u);
            }
            if (scratch.size() < bones.size()) scratch.resize(bones.size());
            for (size_t b = 0; b < layerScratch.size(); ++b) {
                auto& s = layerScratch[b];
                if (!s.touched) continue;
                auto& d = scratch[b];
                if (!d.touched) {
                    d.touched = true;
                    d.rot = Quaternion::Slerp(bones[b].restRot, s.rot, w);
                    d.pos = Vector3::Lerp(bones[b].restPos, s.pos, w);
                } else {
                    d.rot = Quaternion::Slerp(d.rot, s.rot, w);
                    d.pos = Vector3::Lerp(d.pos, s.pos, w);
                }
            }
        }
        // A bone that no playing state keys is back at its rest pose: a pose does not linger after the
        // state that struck it (a landed hero kept the jump's bent legs under the idle state).
        for (size_t b = 0; b < bones.size(); ++b) {
            Transform* t = bones[b].t.get();
            if (!t) continue;
            const bool touched = b < scratch.size() && scratch[b].touched;
            // Every bound bone is written on each call, so once a clip that tracks a bone has
            // played, other code's changes to its local position and rotation are overwritten
            // here. Bones that no played clip tracks are not in the list and stay as they are.
            t->SetLocalPositionAndRotation(touched ? scratch[b].pos : bones[b].restPos,
                                           touched ? scratch[b].rot : bones[b].restRot);
        }
    }

    // All bones are looked up together on the first call, and misses are kept as well. A bone
    // added to the hierarchy later is not found until Rebind clears humanBound.
    Transform* Human(HumanBodyBones bone) {
        if (!humanBound) {
            humanBound = true;
            for (size_t i = 0; i < humanBones.size(); ++i)
                humanBones[i].Reset(FindByName(owner.transform(), kBoneNames[i]));
        }
        size_t i = static_cast<size_t>(bone);
        return i < humanBones.size() ? humanBones[i].get() : nullptr;
    }

    // Turns `bone` (world space) so that `from` points along `to`, by weight.
    static void Aim(Transform& bone, const Vector3& from, const Vector3& to, float w) {
        // A direction of almost no length has no usable angle, for example when the goal sits on
        // the joint itself; the bone then keeps its rotation.
        if (from.sqrMagnitude() < 1e-8f || to.sqrMagnitude() < 1e-8f) return;
        Quaternion full = Quaternion::FromToRotation(from, to);
        Quaternion part = Quaternion::Slerp(Quaternion::identity(), full, w);
        // The turn is multiplied on the left because it is expressed in world space.
        bone.SetRotation(part * bone.rotation());
    }

    void ApplyIK() {
        static const HumanBodyBones chains[4][3] = {
            {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
            {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
            {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
            {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand}};
        // goals[g] belongs to row g of chains, so the two have to stay in the same order. A limb
        // without its upper or end bone is skipped, while a missing middle bone just loses its own
        // aim.
        for (int g = 0; g < 4; ++g) {
            auto& goal = goals[g];
            Transform* upper = Human(chains[g][0]);
            Transform* end = Human(chains[g][2]);
            if (!upper || !end) continue;
            if (goal.positionWeight > 0) {
                // Straightens the limb toward the goal: aim the upper bone so the end reaches as far
                // along the goal direction as the limb allows.
                Vector3 root = upper->position();
                Aim(*upper, end->position() - root, goal.position - root, goal.positionWeight);
                if (Transform* mid = Human(chains[g][1])) {
                    // Turning the upper bone carries the rest of the limb along, so these
                    // positions have to be read after that turn.
                    Vector3 m = mid->position();
                    Aim(*mid, end->position() - m, goal.position - m, goal.positionWeight);
                }
            }
            // Comes after the aims, since they turn the end bone along with the limb and would
            // undo a rotation set earlier.
            if (goal.rotationWeight > 0)
                end->SetRotation(Quaternion::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
        }
        if (lookWeight > 0) {
            auto look = [&](HumanBodyBones bone, float w) {
                Transform* t = Human(bone);
                if (!t || w <= 0) return;
                Aim(*t, t->forward(), lookAt - t->position(), w * lookWeight);
            };
            // The chest goes before the head, because turning it also turns a head that hangs
            // below it. With a body weight of 0.6 and an overall weight of 0.5, the chest turns
            // 0.15 of the way.
            look(HumanBodyBones::Chest, lookBody * 0.5f);
            look(HumanBodyBones::Head, lookHead);
        }
    }
};

// ---- Animator ------------------------------------------------------------------------------

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::VisitMethods(MethodTable<Animator>& m) {
    // The cast picks the overload that takes a string.
    m("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
    m("ResetTrigger", &Animator::ResetTrigger);
    m("Play", &Animator::PlayState);
    m("Rebind", &Animator::Rebind);
}

// Gives the method table a member with a single string parameter, leaving layer and time at Play's
// defaults.
void Animator::PlayState(const std::string& state) { Play(state); }

void Animator::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("controller", runtimeAnimatorController);
    f("applyRootMotion", applyRootMotion);
    f("speed", speed);
    f("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
}

// The setters call this too, so they work before Awake has run. rt_ is assigned before the entry
// methods are called, so a callback that uses this animator finds the runtime in place and does
// not build a second one.
void Animator::EnsureRuntime() {
    if (!rt_) {
        rt_ = std::make_unique<AnimatorRuntime>(*this);
        rt_->Bind(runtimeAnimatorController.get());
        if (rt_->ctrl)
            for (size_t l = 0; l < rt_->layers.size(); ++l)
                rt_->Enter(static_cast<int>(l), rt_->layers[l].cur);
    }
}

void Animator::Awake() { EnsureRuntime(); }
void Animator::OnEnable() {
    AnimationSystem::Get().Add(this);
    // The first enable has nothing to rewind. On later ones, playback and parameters go back to
    // their defaults unless the object asks to keep them.
    if (enabledBefore_ && !keepAnimatorStateOnDisable && rt_) rt_->Rewind();
    enabledBefore_ = true;
}
void Animator::OnDisable() { AnimationSystem::Get().Remove(this); }
void Animator::OnDestroy() { AnimationSystem::Get().Remove(this); }

// Drops the whole runtime, including parameter values, bone bindings and IK goals, even if c is
// the controller already in use. The old states get no exit calls; the default states of the new
// controller are entered at once.
void Animator::SetController(AnimatorController* c) {
    runtimeAnimatorController.Reset(c);
    rt_.reset();
    EnsureRuntime();
}
AnimatorController* Animator::controller() const { return runtimeAnimatorController.get(); }
bool Animator::isInitialized() const { return rt_ && rt_->ctrl; }

int Animator::StringToHash(const std::string& name) {
    // This is 32-bit FNV-1a. The unsigned type makes the overflow wrap in a defined way, and
    // unsigned char gives bytes above 127 the same value on each platform. The result can be
    // negative as an int.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return static_cast<int>(h);
}

// Accepts the bare state name or the layer-qualified one. For "Base.Run" the part after the last
// dot has to equal the state's name, and the hash of the whole text then confirms the layer.
bool AnimatorStateInfo::IsName(const std::string& n) const {
    if (n == name) return true;
    auto dot = n.rfind('.');
    return dot != std::string::npos && n.substr(dot + 1) == name && Animator::StringToHash(n) == fullPathHash;
}

void Animator::SetFloat(const std::string& name, float value) {
    EnsureRuntime();
    if (auto* p = rt_->FindParam(name, Ctrl::ParamType::Float, true)) p->value = value;
}
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    EnsureRuntime();
    auto* p = rt_->FindParam(name, Ctrl::ParamType::Float, true);
    if (!p) return;
    // Without a usable time there is nothing to smooth over, so the value is taken at once.
    if (dampTime <= 0 || deltaTime <= 0) {
        p->value = value;
        return;
    }
    p->value = Mathf::SmoothDamp(p->value, value, p->dampVelocity, dampTime, Mathf::Infinity, deltaTime);
}
void Animator::SetBool(const std::string& name, bool value) {
    EnsureRuntime();
    if (auto* p = rt_->FindParam(name, Ctrl::ParamType::Bool, true)) p->value = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    EnsureRuntime();
    if (auto* p = rt_->FindParam(name, Ctrl::ParamType::Int, true)) p->value = static_cast<float>(value);
}
void Animator::SetTrigger(const std::string& name) {
    EnsureRuntime();
    if (auto* p = rt_->FindParam(name, Ctrl::ParamType::Trigger, true)) p->value = 1;
}
// Does not create the parameter, so resetting an unknown trigger has no effect and logs nothing.
void Animator::ResetTrigger(const std::string& name) {
    EnsureRuntime();
    if (auto* p = rt_->FindParam(name, Ctrl::ParamType::Trigger, false)) p->value = 0;
}
float Animator::GetFloat(const std::string& name) const { return rt_ ? rt_->Value(name) : 0.0f; }
bool Animator::GetBool(const std::string& name) const { return rt_ && rt_->Value(name) != 0; }
int Animator::GetInteger(const std::string& name) const {
    // Rounds to the nearest integer, so a parameter holding 2.7 reads as 3.
    return rt_ ? static_cast<int>(std::lround(rt_->Value(name))) : 0;
}
bool Animator::HasParameter(const std::string& name) const { return rt_ && rt_->paramIndex.count(name) > 0; }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    EnsureRuntime();
    if (!rt_->ctrl) {
        Debug::LogError("Animator on '", gameObject().name, "': Play('", state, "') without a controller");
        return;
    }
    std::string name = state;
    int only = layer;
    // "Upper.Wave" means state Wave on layer Upper, and that layer then overrides the argument. If
    // the text before the first dot is no layer, the whole text is taken as the state's name.
    if (auto dot = state.find('.'); dot != std::string::npos) {
        int l = GetLayerIndex(state.substr(0, dot));
        if (l >= 0) {
            only = l;
            name = state.substr(dot + 1);
        }
    }
    // With a negative layer, the first layer that has the state is switched, and no other.
    for (int l = 0; l < layerCount(); ++l) {
        if (only >= 0 && l != only) continue;
        int s = rt_->ctrl->layers[l].FindState(name);
        if (s < 0) continue;
        rt_->SwitchTo(l, s, normalizedTime);
        return;
    }
    Debug::LogError("Animator on '", gameObject().name, "': no state '", state, "'",
                    only >= 0 ? " on layer " + std::to_string(only) : std::string(), " in controller '",
                    rt_->ctrl->path, "'");
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer,
                         float normalizedTime) {
    EnsureRuntime();
    if (!rt_->ctrl) return;
    // A negative layer means the base layer here, whereas Play searches through all of them.
    int l = layer < 0 ? 0 : layer;
    if (l >= layerCount()) return;
    int s = rt_->ctrl->layers[l].FindState(state);
    if (s < 0) {
        Play(state, layer, normalizedTime);  // reports the unknown state
        return;
    }
    auto& L = rt_->layers[l];
    // The duration is a fraction of the current state's length: 0.25 of a 2 s state blends over
    // 0.5 s.
    float seconds = normalizedDuration * rt_->StateOf(l, L.cur).length;
    if (seconds <= 0 || s == L.cur) {
        rt_->SwitchTo(l, s, normalizedTime);
        return;
    }
    // The target being replaced was entered when its blend began, so it has to be left here. The
    // new blend starts from cur with elapsed back at 0.
    if (L.next >= 0) rt_->Exit(l, L.next, L.nextT);
    L.next = s;
    L.nextT = std::max(normalizedTime, 0.0f);
    L.nextFresh = true;
    L.elapsed = 0;
    L.duration = seconds;
    rt_->Enter(l, s);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!rt_ || !rt_->ctrl || layer < 0 || layer >= layerCount()) return {};
    return rt_->Info(layer, rt_->layers[layer].cur, rt_->layers[layer].t);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    return rt_->Info(layer, rt_->layers[layer].next, rt_->layers[layer].nextT);
}
bool Animator::IsInTransition(int layer) const {
    return rt_ && rt_->ctrl && layer >= 0 && layer < layerCount() && rt_->layers[layer].next >= 0;
}
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!IsInTransition(layer)) return info;
    auto& L = rt_->layers[layer];
    info.from = rt_->StateOf(layer, L.cur).name;
    info.to = rt_->StateOf(layer, L.next).name;
    info.duration = L.duration;
    info.normalizedTime = L.duration > 0 ? std::clamp(L.elapsed / L.duration, 0.0f, 1.0f) : 1.0f;
    return info;
}
bool Animator::HasState(int layer, const std::string& state) const {
    return rt_ && rt_->ctrl && layer >= 0 && layer < layerCount() &&
           rt_->ctrl->layers[layer].FindState(state) >= 0;
}

// Is 0 without a runtime or a controller, so the range checks against it also protect the accesses
// to ctrl that follow them.
int Animator::layerCount() const { return rt_ && rt_->ctrl ? static_cast<int>(rt_->layers.size()) : 0; }
std::string Animator::GetLayerName(int layer) const {
    return layer >= 0 && layer < layerCount() ? rt_->ctrl->layers[layer].name : std::string();
}
int Animator::GetLayerIndex(const std::string& name) const {
    for (int l = 0; l < layerCount(); ++l)
        if (rt_->ctrl->layers[l].name == name) return l;
    return -1;
}
float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layer == 0 ? 1.0f : rt_->layers[layer].weight;
}
void Animator::SetLayerWeight(int layer, float weight) {
    EnsureRuntime();
    // The base layer is always at full weight, so setting it is ignored, as is a layer out of
    // range.
    if (layer <= 0 || layer >= layerCount()) return;
    rt_->layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

namespace {
// The enum's values have to follow the order of the rows in ApplyIK: left foot, right foot, left
// hand, right hand. Values outside 0 to 3 end up at the nearest one.
int GoalIndex(AvatarIKGoal g) { return std::clamp(static_cast<int>(g), 0, 3); }
}  // namespace
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& p) {
    EnsureRuntime();
    rt_->goals[GoalIndex(goal)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& r) {
    EnsureRuntime();
    rt_->goals[GoalIndex(goal)].rotation = r;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    EnsureRuntime();
    rt_->goals[GoalIndex(goal)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    EnsureRuntime();
    rt_->goals[GoalIndex(goal)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return rt_ ? rt_->goals[GoalIndex(goal)].position : Vector3{};
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return rt_ ? rt_->goals[GoalIndex(goal)].rotation : Quaternion::identity();
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return rt_ ? rt_->goals[GoalIndex(goal)].positionWeight : 0;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return rt_ ? rt_->goals[GoalIndex(goal)].rotationWeight : 0;
}
void Animator::SetLookAtPosition(const Vector3& p) {
    EnsureRuntime();
    rt_->lookAt = p;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    EnsureRuntime();
    rt_->lookWeight = std::clamp(weight, 0.0f, 1.0f);
    rt_->lookBody = std::clamp(bodyWeight, 0.0f, 1.0f);
    rt_->lookHead = std::clamp(headWeight, 0.0f, 1.0f);
    rt_->lookEyes = std::clamp(eyesWeight, 0.0f, 1.0f);
    rt_->lookClamp = std::clamp(clampWeight, 0.0f, 1.0f);
}
Vector3 Animator::lookAtPosition() const { return rt_ ? rt_->lookAt : Vector3{}; }
float Animator::lookAtWeight() const { return rt_ ? rt_->lookWeight : 0; }

bool Animator::isHuman() const {
    return GetBoneTransform(HumanBodyBones::Hips) && GetBoneTransform(HumanBodyBones::Head);
}
Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    // The lookup fills caches and may have to build the runtime, which calls the default states'
    // entry methods. So this const method, and isHuman and bodyPosition through it, can run game
    // code.
    auto* self = const_cast<Animator*>(this);
    self->EnsureRuntime();
    return self->rt_->Human(bone);
}
// Divides by the frame time before speed is applied, so an animator at speed 2 reports twice the
// velocity. It is zero before the first Advance and after a frame of zero length.
Vector3 Animator::velocity() const { return lastDt_ > 0 ? deltaPosition_ / lastDt_ : Vector3{}; }
Vector3 Animator::bodyPosition() const {
    Transform* hips = GetBoneTransform(HumanBodyBones::Hips);
    return hips ? hips->position() : transform().position();
}

// The three containers go together, as boneIndex and clipBones hold indices into bones. The next
// pose write binds the bones again; layer clocks and parameters are left alone.
void Animator::Rebind() {
    if (!rt_) return;
    rt_->bones.clear();
    rt_->boneIndex.clear();
    rt_->clipBones.clear();
    rt_->humanBound = false;
}

void Animator::Advance(float dt) {
    EnsureRuntime();
    // Cleared before the controller check, so an animator without a controller reports no motion
    // instead of that of an earlier frame.
    deltaPosition_ = Vector3::zero();
    deltaRotation_ = Quaternion::identity();
    lastDt_ = dt;
    if (!rt_->ctrl) return;
    float step = dt * speed;
    Vector3 move{};
    float turn = 0;
    for (size_t l = 0; l < rt_->layers.size(); ++l) rt_->Step(static_cast<int>(l), step, move, turn);
    Quaternion rot = transform().rotation();
    // The layers report motion in local space; the object's rotation before this frame's turn
    // takes it into world space. The deltas are set even with applyRootMotion off, so other code
    // can still read the motion.
    deltaPosition_ = rot * move;
    deltaRotation_ = Quaternion::AngleAxis(turn, Vector3::up());

    rt_->WritePose();
    // IK pass: behaviours set goals in OnAnimatorIK; they are applied over the pose at once.
    for (size_t l = 0; l < rt_->layers.size(); ++l) {
        if (!rt_->ctrl->layers[l].ikPass) continue;
        std::vector<Ref<Behaviour>> listeners;  // gathered first, as above
        for (auto& c : gameObject().components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b == this || !(b->GetType().hooks & HookOnAnimatorIK)) continue;
            listeners.emplace_back(b);
        }
        for (auto& r : listeners) {
            // An earlier listener may have destroyed or disabled this one, so it is checked again
            // just before its call.
            Behaviour* b = r.get();
            if (!b || !b->isActiveAndEnabled() || b->destroyPending()) continue;
            Engine::SafeCall(b, "OnAnimatorIK", [&] { b->OnAnimatorIK(static_cast<int>(l)); });
        }
    }
    // Runs once after the listeners of all layers, so where two of them set the same goal, the
    // later call counts.
    rt_->ApplyIK();

    if (applyRootMotion) {
        // A handler replaces the default movement entirely, so it has to apply the deltas itself
        // if the object is to move.
        if (onAnimatorMove) {
            onAnimatorMove();
        } else {
            transform().SetPosition(transform().position() + deltaPosition_);
            transform().SetRotation(deltaRotation_ * transform().rotation());
        }
    }
}
