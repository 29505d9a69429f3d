#pragma once
// A cut-scene player: a duration, a play head and tracks of clips that act on scene objects as the
// head passes them. Scene data:
//   {"type": "Timeline", "duration": 12, "playOnAwake": true, "wrapMode": "Hold",   // Hold|Loop|None
//    "tracks": [
//      {"kind": "Activation", "target": {"ref": "car"}, "start": 0, "end": 4},      // active inside [start,
//      end)
//      {"kind": "Animation", "target": {"ref": "hero"}, "start": 1, "state": "Wave"},// Animator.Play(state)
//      at start
//      {"kind": "Signal", "target": {"ref": "ctl"}, "start": 6, "method": "Open", "arg": "x"}, // a method by
//      name
//      {"kind": "Transform", "target": {"ref": "cam"}, "start": 0, "end": 5,         // moves from -> to
//       "from": {"ref": "camA"}, "to": {"ref": "camB"}} ] }
// The head advances in game time in the animation step. At the end: Hold keeps the last frame
// and stops playing, Loop starts over, None stops and rewinds. Pause keeps the head where it is.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

template <class C>
class MethodTable;

enum class TimelineWrapMode { Hold, Loop, None };
GP_ENUM(TimelineWrapMode, Hold, Loop, None)
enum class TimelineTrackKind { Activation, Animation, Signal, Transform };
GP_ENUM(TimelineTrackKind, Activation, Animation, Signal, Transform)
enum class PlayState { Paused, Playing };

struct TimelineTrack {
    TimelineTrackKind kind = TimelineTrackKind::Activation;
    Ref<GameObject> target;
    float start = 0, end = 0;
    std::string state;        // Animation
    std::string method;       // Signal
    std::string arg;          // Signal (empty: no argument)
    Ref<Transform> from, to;  // Transform
    bool fired = false;       // Animation and Signal clips fire once per pass
    void VisitFields(FieldVisitor& f) {
        f("kind", kind);
        f("target", target);
        f("start", start);
        f("end", end);
        f("state", state);
        f("method", method);
        f("arg", arg);
        f("from", from);
        f("to", to);
    }
};

class Timeline : public Behaviour {
    GP_OBJECT(Timeline, Behaviour)
public:
    float duration = 0;
    bool playOnAwake = true;
    TimelineWrapMode wrapMode = TimelineWrapMode::Hold;
    std::vector<TimelineTrack> tracks;

    void VisitFields(FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Pause();
    void Resume() { Play(); }
    void Stop();  // stops and rewinds to 0
    float time() const { return time_; }
    void SetTime(float t);  // moves the head and evaluates the tracks there
    PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }
    bool isPlaying() const { return playing_; }
    // Runs after the head reaches the end (Hold and None), with the timeline.
    std::function<void(Timeline&)> stopped;

    void Step(float dt);  // the animation system calls this
    static void VisitMethods(MethodTable<Timeline>& m);

private:
    void Evaluate(float from, float to);
    float time_ = 0;
    bool playing_ = false;
};
