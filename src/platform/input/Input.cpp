/*
 * Queues input changes as they are fed and turns them, once a frame, into one state that the
 * frame's readers share. Each feed is appended to the pending list; BeginFrame clears the last
 * frame's edges, applies what it can and carries the rest over. The Get functions read the
 * resulting state, and while a modal is on they report released, zero or empty. Input::Modal reads
 * the same state past that switch.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <set>
#include <vector>

#include "platform/input/LastDevice.h"

namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count_);

// What one source fed, in order; applied at the start of a frame.
struct Change {
    // The kind picks the fields that count: Key uses key and down, Button name and down, Axis name
    // and value, Mouse position alone, Finger finger, position and down.
    enum Kind { Key, Button, Axis, Mouse, Finger } kind;
    int finger = 0;
    KeyCode key = KeyCode::None;
    std::string name;
    bool down = false;
    float value = 0;
    Vector3 position;
};

struct ButtonState {
    bool held = false, down = false, up = false;
};

struct State {
    std::bitset<kKeys> held, down, up;
    std::map<std::string, ButtonState, std::less<>> buttons;
    std::map<std::string, float, std::less<>> axes;
    Vector3 mouse;
    std::vector<Touch> touches;
    std::vector<Change> pending;
    bool modal = false;
};

// Built on first use, so a feed made during static initialisation already finds it. Nothing here
// locks, so feeding, reading and BeginFrame belong on one thread.
State& S() {
    static State s;
    return s;
}

// A code outside the enum shares slot 0 with None, because bitset's operator[] does no range
// check. SetKey refuses index 0, so that slot stays clear and such a code reads as not held.
size_t Index(KeyCode k) {
    auto i = static_cast<size_t>(k);
    return i < kKeys ? i : 0;
}
}  // namespace

bool Input::GetKey(KeyCode key) { return !S().modal && key != KeyCode::None && S().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return !S().modal && Modal::GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return !S().modal && key != KeyCode::None && S().up[Index(key)]; }
bool Input::anyKey() {
    if (S().modal) return false;
    if (S().held.any()) return true;
    return std::any_of(S().buttons.begin(), S().buttons.end(), [](auto& b) { return b.second.held; });
}
bool Input::anyKeyDown() {
    if (S().modal) return false;
    if (S().down.any()) return true;
    return std::any_of(S().buttons.begin(), S().buttons.end(), [](auto& b) { return b.second.down; });
}

namespace {
// Null both for a name without an entry and while a modal is on, so the three button readers need
// one test for both.
const ButtonState* FindButton(std::string_view name) {
    if (S().modal) return nullptr;
    auto it = S().buttons.find(name);
    return it == S().buttons.end() ? nullptr : &it->second;
}
}  // namespace

bool Input::GetButton(std::string_view name) {
    auto* b = FindButton(name);
    return b && b->held;
}
bool Input::GetButtonDown(std::string_view name) {
    auto* b = FindButton(name);
    return b && b->down;
}
bool Input::GetButtonUp(std::string_view name) {
    auto* b = FindButton(name);
    return b && b->up;
}

float Input::GetAxis(std::string_view name) {
    if (S().modal) return 0.0f;
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second;
}
float Input::GetAxisRaw(std::string_view name) { return GetAxis(name); }

Vector3 Input::mousePosition() { return S().mouse; }

int Input::touchCount() { return S().modal ? 0 : Modal::touchCount(); }
Touch Input::GetTouch(int index) { return S().modal ? Touch{} : Modal::GetTouch(index); }

// BeginFrame goes on applying feeds during a modal, so Input::Modal stays current and a key
// released meanwhile is up when the modal ends.
void Input::SetModal(bool on) { S().modal = on; }
bool Input::modal() { return S().modal; }
bool Input::Modal::GetKeyDown(KeyCode key) { return key != KeyCode::None && S().down[Index(key)]; }
bool Input::Modal::GetButtonDown(std::string_view name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && it->second.down;
}
int Input::Modal::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::Modal::GetTouch(int index) {
    auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}

void Input::SetTouch(int fingerId, const Vector2& position, bool down) {
    if (down) LastDevice::Used(InputDevice::Touch);
    Change c{Change::Finger};
    c.finger = fingerId;
    c.position = {position.x, position.y, 0};
    c.down = down;
    S().pending.push_back(std::move(c));
}

void Input::SetKey(KeyCode key, bool down) {
    if (key == KeyCode::None || Index(key) == 0) return;
    Change c{Change::Key};
    c.key = key;
    c.down = down;
    S().pending.push_back(std::move(c));
}

void Input::SetButton(std::string_view name, bool down) {
    Change c{Change::Button};
    c.name = name;
    c.down = down;
    S().pending.push_back(std::move(c));
}

void Input::SetAxis(std::string_view name, float value) {
    Change c{Change::Axis};
    c.name = name;
    c.value = value;
    S().pending.push_back(std::move(c));
}

void Input::SetMousePosition(const Vector3& position) {
    Change c{Change::Mouse};
    c.position = position;
    S().pending.push_back(std::move(c));
}

void Input::BeginFrame() {
    State& s = S();
    // Edges are cleared before the loop below sets new ones, so an edge lasts one frame.
    s.down.reset();
    s.up.reset();
    for (auto& [name, b] : s.buttons) b.down = b.up = false;
    // Touches that ended last frame are gone; the others are stationary until fed again.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    std::vector<int> touchedFingers;

    // A key that already changed this frame keeps its later changes (and their order) for the next.
    std::bitset<kKeys> changedKeys, deferredKeys;
    std::set<std::string, std::less<>> changedButtons, deferredButtons;
    std::vector<Change> later;
    for (Change& c : s.pending) {
        switch (c.kind) {
            case Change::Key: {
                const size_t i = Index(c.key);
                // Press, release, press fed together for a key that is up take three frames: the
                // first press applies now, the others wait in later, and the next call applies the
                // release and holds back the second press.
                if (changedKeys[i] || deferredKeys[i]) {
                    deferredKeys[i] = true;
                    later.push_back(std::move(c));
                    break;
                }
                // A feed that repeats the current state makes no edge and does not use up the
                // frame's one change: for a held key, down then up applies the up at once.
                if (s.held[i] == c.down) break;
                s.held[i] = c.down;
                (c.down ? s.down : s.up)[i] = true;
                changedKeys[i] = true;
                break;
            }
            case Change::Button: {
                if (changedButtons.count(c.name) || deferredButtons.count(c.name)) {
                    deferredButtons.insert(c.name);
                    later.push_back(std::move(c));
                    break;
                }
                ButtonState& b = s.buttons[c.name];
                if (b.held == c.down) break;
                b.held = c.down;
                (c.down ? b.down : b.up) = true;
                changedButtons.insert(c.name);
                break;
            }
            case Change::Axis:
                s.axes[c.name] = c.value;
                break;
            case Change::Mouse:
                s.mouse = c.position;
                break;
            case Change::Finger: {
                // Like keys: one begin or end per finger and frame; moves merge.
                auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                       [&](const Touch& t) { return t.fingerId == c.finger; });
                const Vector2 p{c.position.x, c.position.y};
                const bool seen =
                    std::find(touchedFingers.begin(), touchedFingers.end(), c.finger) != touchedFingers.end();
                if (it == s.touches.end()) {
                    // A lift of a finger that has no touch is dropped, since there is nothing to
                    // end.
                    if (!c.down || seen) {
                        if (c.down) later.push_back(std::move(c));
                        break;
                    }
                    s.touches.push_back({c.finger, p, {0, 0}, TouchPhase::Began});
                    touchedFingers.push_back(c.finger);
                } else if (it->phase == TouchPhase::Ended) {
                    // This finger ended in this same call. Its touch is erased at the start of the
                    // next one, so a new press kept until then can begin a fresh touch.
                    later.push_back(std::move(c));
                } else if (!c.down) {
                    if (it->phase == TouchPhase::Began) {
                        later.push_back(std::move(c));  // a tap: began now, ended next frame
                        break;
                    }
                    it->deltaPosition = p - it->position + it->deltaPosition;
                    it->position = p;
                    it->phase = TouchPhase::Ended;
                } else {
                    // Moves fed for one frame add up: from 10 to 13 to 18 the delta is first 3,
                    // then 18 - 13 + 3 = 8.
                    it->deltaPosition = p - it->position + it->deltaPosition;
                    it->position = p;
                    // A touch that began this frame stays Began though it moved, so readers do not
                    // miss its start.
                    if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
                }
                break;
            }
        }
    }
    s.pending = std::move(later);
}

// Clearing the buttons and axes forgets their names, which then read as released or 0 until fed
// again. A release fed afterwards finds the key already up and gives no up edge.
void Input::Reset() {
    State& s = S();
    s.held.reset();
    s.down.reset();
    s.up.reset();
    s.buttons.clear();
    s.axes.clear();
    s.mouse = Vector3::zero();
    s.touches.clear();
    s.pending.clear();
    s.modal = false;
}
