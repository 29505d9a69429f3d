/*
 * Lends out copies of prefabs and takes them back, so that effects need not be created and
 * destroyed each time. Each prefab has a shelf, where an inactive copy is free and an active one
 * is in use. Spawn places a free copy, makes sure it is active and records it in live_; Update
 * moves the recorded copies, lands falling ones and returns those whose time is up. A copy that is
 * switched off elsewhere is free again at once, ahead of its record's removal.
 */
#include "weapons/EffectsPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

GP_REGISTER(EffectsPool)

namespace {
// A landed copy rests this far above the ground, so it is not drawn inside it.
constexpr float kRestLift = 0.01f;

// Prefabs are told apart by the address of their data, or of their source when there is no data,
// so handles to the same one share a shelf.
const void* KeyOf(const Prefab& prefab) {
    return prefab.data ? static_cast<const void*>(prefab.data.get())
                       : static_cast<const void*>(prefab.source.get());
}
}  // namespace

void EffectsPool::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("prewarm", prewarm);
    f("prewarmCount", prewarmCount);
    f("groundMask", groundMask);
}

void EffectsPool::Awake() {
    // The first pool to wake becomes the shared one; a later one leaves it in place.
    if (!Instance) Instance = this;
    live_.reserve(256);
    for (const Prefab& p : prewarm) {
        if (!p) continue;
        Shelf& shelf = ShelfFor(p);
        for (int i = 0; i < prewarmCount; ++i) {
            GameObject* go =
                Object::Instantiate(p, transform().position(), transform().rotation(), &transform());
            if (!go) break;
            go->SetActive(false);
            shelf.copies.push_back(go);
        }
    }
}

void EffectsPool::OnDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

EffectsPool::Shelf& EffectsPool::ShelfFor(const Prefab& prefab) {
    const void* key = KeyOf(prefab);
    for (Shelf& s : shelves_)
        if (s.key == key) return s;
    shelves_.push_back(Shelf{key, {}, 0});
    shelves_.back().copies.reserve(32);
    return shelves_.back();
}

GameObject* EffectsPool::FreeCopy(Shelf& shelf, const Prefab& prefab) {
    const size_t n = shelf.copies.size();
    for (size_t k = 0; k < n; ++k) {
        // The search starts after the last copy found and wraps: with 3 copies and next at 2, the
        // order is 2, 0, 1. An empty shelf skips the loop, so there is no remainder by 0.
        const size_t i = (shelf.next + k) % n;
        Ref<GameObject>& c = shelf.copies[i];
        if (!c) {
            // A copy that died with a parent it was lent to: its place takes a new one.
            GameObject* go =
                Object::Instantiate(prefab, transform().position(), transform().rotation(), &transform());
            if (!go) return nullptr;
            c = go;
            shelf.next = (i + 1) % n;
            return go;
        }
        if (!c->activeSelf()) {
            shelf.next = (i + 1) % n;
            return c.get();
        }
    }
    // No copy is free, so the shelf grows by one rather than taking a copy out of play.
    GameObject* go =
        Object::Instantiate(prefab, transform().position(), transform().rotation(), &transform());
    if (go) shelf.copies.push_back(go);
    return go;
}

GameObject* EffectsPool::Spawn(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                               float lifetime, const SpawnOptions& options) {
    if (!prefab) return nullptr;
    Shelf& shelf = ShelfFor(prefab);
    GameObject* go = FreeCopy(shelf, prefab);
    if (!go) return nullptr;
    // A free copy (and a new copy of an inactive template) comes into play once it is placed, so
    // its OnEnable sees the new pose; a new copy of an active template is active already.
    Transform& t = go->transform();
    t.SetParent(options.parent ? options.parent : &transform(), true);
    t.SetPositionAndRotation(position, rotation);
    if (!go->activeSelf()) go->SetActive(true);

    // A deadline of 0 means no time limit; at time 10 a lifetime of 1.5 gives 11.5.
    Live entry{go, lifetime > 0 ? Time::time + lifetime : 0.0f, options.velocity,
               options.velocity != Vector3::zero() || options.gravity, options.gravity};
    // A copy that went inactive early may be lent again before Update drops its old record.
    // Overwriting that record keeps the old deadline from ending the new use.
    for (Live& l : live_)
        if (l.go.get() == go) {
            l = entry;
            return go;
        }
    live_.push_back(entry);
    return go;
}

GameObject* EffectsPool::SpawnOrCopy(const Prefab& prefab, const Vector3& position,
                                     const Quaternion& rotation, float lifetime,
                                     const SpawnOptions& options) {
    if (EffectsPool* pool = Instance.get()) return pool->Spawn(prefab, position, rotation, lifetime, options);
    if (!prefab) return nullptr;
    // Without a pool the copy is a plain one, destroyed rather than returned when its time is up.
    GameObject* go = Object::Instantiate(prefab, position, rotation, options.parent);
    if (go && lifetime > 0) Object::Destroy(go, lifetime);
    return go;
}

void EffectsPool::Return(GameObject& copy) {
    copy.SetActive(false);
    // Back under the pool, the copy no longer shares the fate of the parent it was lent to.
    copy.transform().SetParent(&transform(), true);
}

int EffectsPool::liveCount() const {
    int n = 0;
    for (const Live& l : live_)
        if (l.go && l.go->activeSelf()) ++n;
    return n;
}

int EffectsPool::copyCount() const {
    int n = 0;
    for (const Shelf& s : shelves_) n += static_cast<int>(s.copies.size());
    return n;
}

void EffectsPool::Update() {
    const float dt = Time::deltaTime;
    for (size_t i = 0; i < live_.size();) {
        Live& l = live_[i];
        if (!l.go || !l.go->activeSelf()) {
            // The last record fills the gap and i stays, so the moved record is handled next; the
            // order of live_ carries no meaning.
            l = live_.back();
            live_.pop_back();
            continue;
        }
        if (l.moving) {
            if (l.gravity) l.velocity += Physics::gravity * dt;
            Transform& t = l.go->transform();
            const Vector3 from = t.position();
            Vector3 to = from + l.velocity * dt;
            RaycastHit hit;
            // The ray covers the fall plus the rest height: from 1 down to 0.8 it is 0.21 long, so
            // a copy that would stop just above the ground lands too.
            if (l.gravity && l.velocity.y < 0 &&
                Physics::Raycast(from, Vector3::down(), hit, from.y - to.y + kRestLift, groundMask,
                                 QueryTriggerInteraction::Ignore)) {
                to.y = hit.point.y + kRestLift;
                l.velocity = Vector3::zero();
                l.moving = false;
            }
            t.SetPosition(to);
        }
        if (l.until > 0 && Time::time >= l.until) {
            // Returned before the slot is overwritten, since l refers to the slot itself.
            Return(*l.go);
            l = live_.back();
            live_.pop_back();
            continue;
        }
        ++i;
    }
}
