#pragma once
// Test components the runner tests drive from scenarios: fields of every kind the runner prints and
// sets, methods of every argument kind, and counters of what Input reported in each frame.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Pointer.h"

template <class C>
class MethodTable;

enum class ProbeMode { Idle, Walk, Run };
GP_ENUM(ProbeMode, Idle, Walk, Run)

struct ProbePanels {
    Ref<GameObject> gameOver;
    float alpha = 1.0f;
    void VisitFields(FieldVisitor& f) {
        f("gameOver", gameOver);
        f("alpha", alpha);
    }
};

class RunnerProbe : public Behaviour {
    GP_OBJECT(RunnerProbe, Behaviour)
public:
    int count = 0;
    float speed = 1.5f;
    std::string label = "hi";
    Vector3 offset;
    ProbeMode mode = ProbeMode::Idle;
    bool flag = false;
    Ref<GameObject> target;
    ProbePanels panels;
    std::vector<int> items{1, 2, 3};

    int updates = 0;
    int keyDownFrames = 0, keyUpFrames = 0, keyHeldFrames = 0;
    int fireDownFrames = 0, fireUpFrames = 0, fireHeldFrames = 0;
    float mouseX = 0;
    float vertical = 0;  // the mapped axis
    int jumpDownFrames = 0, jumpHeldFrames = 0;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<RunnerProbe>& m);

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    void Bump() { ++count; }
    void AddCount(int n) { count += n; }
    void SetLabel(std::string s) { label = std::move(s); }
    void SetSpeed(float v) { speed = v; }
    void SetTimeScale(float v);
    void SetFlag(bool b) { flag = b; }
    void Freeze();
    void Quit();
    void Fail();
};

// A click target whose interactable flag comes from scene data.
class ProbeButton : public ClickTarget {
    GP_OBJECT(ProbeButton, ClickTarget)
public:
    bool canClick = true;
    int clicks = 0;
    void VisitFields(FieldVisitor& f) override {
        f("canClick", canClick);
        f("clicks", clicks);
    }
    bool interactable() const override { return canClick; }
    void Click() override { ++clicks; }
};
