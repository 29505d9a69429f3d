// Contacts and triggers: which pairs the broadphase finds, the touching pairs of each step compared
// with the last step's, and the enter / stay / exit callbacks delivered to the behaviours of both sides.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_detail;

namespace {

// Contacts closer than this count as touching for solid pairs; Bullet keeps manifold points a
// little apart too, and resting contacts hover around zero.
constexpr float kTouching = 0.005f;

// The outermost body a body hangs under (a ragdoll bone's character), the body itself when none.
const Rigidbody* OutermostBody(const Rigidbody* body) {
    const Rigidbody* top = body;
    for (const Transform* t = body->transform().parent(); t; t = t->parent())
        if (const auto* b = t->gameObject().GetComponent<Rigidbody>()) top = b;
    return top;
}

// Pairs worth finding: layers that collide, never two parts of one body (an object and its own
// body, a character's fists and its capsule or bones), trigger pairs only with a body on one side,
// solid pairs only with a dynamic body on one side.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = InfoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        auto* b = InfoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        if (a->owner && b->owner &&
            (a->owner == b->owner || OutermostBody(a->owner) == OutermostBody(b->owner)))
            return false;
        if (a->trigger || b->trigger) return a->owner || b->owner;
        return a->dynamic || b->dynamic;
    }
};

// Overlap of two objects now; the first object is body0 of the pair's manifold.
// Bullet may report the two sides the other way round (a compound tested against a convex shape);
// the parts and indices are put back in the order of the objects asked about.
struct TriggerProbe : btCollisionWorld::ContactResultCallback {
    TriggerProbe(const btCollisionObject* first, std::vector<TouchPoint>& out) : first(first), out(out) {}
    const btCollisionObject* first;
    std::vector<TouchPoint>& out;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                             const btCollisionObjectWrapper*, int part1, int index1) override {
        if (cp.getDistance() >= 0) return 0;
        if (w0->getCollisionObject() == first)
            out.push_back({nullptr, part0, index0, part1, index1});
        else
            out.push_back({nullptr, part1, index1, part0, index0});
        return 0;
    }
};

// Whether two trigger-pair objects overlap at their poses now. Two plain convex shapes take one GJK
// run (their rounded surfaces, margins included, as Bullet's narrowphase sees them); anything else
// (compounds, meshes, a GJK that gives up) goes through Bullet's pair test.
void TestTriggerPair(btCollisionWorld& world, btCollisionObject* o0, btCollisionObject* o1,
                     std::vector<TouchPoint>& out) {
    const btCollisionShape* s0 = o0->getCollisionShape();
    const btCollisionShape* s1 = o1->getCollisionShape();
    if (s0->isConvex() && s1->isConvex()) {
        auto* c0 = static_cast<const btConvexShape*>(s0);
        auto* c1 = static_cast<const btConvexShape*>(s1);
        btGjkEpaSolver2::sResults r;
        const btVector3 guess = o0->getWorldTransform().getOrigin() - o1->getWorldTransform().getOrigin();
        if (btGjkEpaSolver2::Distance(c0, o0->getWorldTransform(), c1, o1->getWorldTransform(), guess, r)) {
            if (r.distance < c0->getMargin() + c1->getMargin()) out.push_back({nullptr, -1, -1, -1, -1});
            return;
        }
        if (r.status == btGjkEpaSolver2::sResults::Penetrating) {
            out.push_back({nullptr, -1, -1, -1, -1});
            return;
        }
    }
    TriggerProbe probe(o0, out);
    world.contactPairTest(o0, o1, probe);
}

// Bullet's narrowphase skips trigger pairs: nothing responds to them, and BuildContacts tests
// each one once, at the poses the step ended with.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* i0 = InfoOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    auto* i1 = InfoOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (i0 && i1 && (i0->trigger || i1->trigger)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

template <class F>
void DeliverTo(GameObject* go, uint32_t hook, const char* name, F&& call) {
    if (!go || !go->alive() || !go->activeInHierarchy() || go->destroyPending()) return;
    const auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(comps[i].get());
        if (!b || !b->alive()) continue;
        const TypeInfo& type = b->GetType();
        const uint32_t hooks = type.cppType && *type.cppType == typeid(*b) ? type.hooks : ~0u;
        if (!(hooks & hook)) continue;
        Engine::SafeCall(b, name, [&] { call(*b); });
        if (!go->alive() || !go->activeInHierarchy()) return;
    }
}

// Union of the contact hooks of the behaviours on an object, cached until its component count changes.
uint32_t ObjectHooks(GameObject& go, size_t& count, uint32_t& hooks) {
    const auto& comps = go.components();
    if (comps.size() == count) return hooks;
    count = comps.size();
    hooks = 0;
    for (auto& c : comps)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            const TypeInfo& type = b->GetType();
            hooks |= type.cppType && *type.cppType == typeid(*b) ? type.hooks : ~0u;
        }
    return hooks;
}
}  // namespace

std::unique_ptr<btOverlapFilterCallback> physics_detail::MakePairFilter() {
    return std::make_unique<PairFilter>();
}

void physics_detail::SkipTriggerNarrowphase(btCollisionDispatcher& dispatcher) {
    dispatcher.setNearCallback(&NearCallback);
}

// The hook a pair's callback of this phase needs.
uint32_t PhysicsWorld::HookFor(const Pair& p, Phase phase) {
    if (p.trigger)
        return phase == Phase::Enter  ? HookTriggerEnter
               : phase == Phase::Stay ? HookTriggerStay
                                      : HookTriggerExit;
    return phase == Phase::Enter  ? HookCollisionEnter
           : phase == Phase::Stay ? HookCollisionStay
                                  : HookCollisionExit;
}

uint32_t PhysicsWorld::HooksOf(Collider& c) {
    return ObjectHooks(c.gameObject(), c.state().hookCount, c.state().hooks);
}
uint32_t PhysicsWorld::HooksOf(Rigidbody& b) {
    return ObjectHooks(b.gameObject(), b.state().hookCount, b.state().hooks);
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int partId, int index) {
    auto* info = InfoOf(obj);
    if (!info) return nullptr;
    if (info->collider) return info->collider;
    if (!info->body) return nullptr;
    auto& s = info->body->state();
    if (s.solids.empty()) return nullptr;
    if (!s.compoundUsed) return s.solids[0];
    if (partId == -1 && index >= 0 && static_cast<size_t>(index) < s.solids.size())
        return s.solids[static_cast<size_t>(index)];
    return s.solids[0];
}

template <class Ends>
void PhysicsWorld::EndPairs(Ends ends, std::vector<Event>& events,
                            std::unordered_map<uint64_t, Pair>& ended) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (!ends(p)) {
            ++it;
            continue;
        }
        if (Collider* a = p.a.get()) --a->state().pairs;
        if (Collider* b = p.b.get()) --b->state().pairs;
        events.push_back({it->first, p.id, Phase::Exit});
        p.ab.contacts.clear();
        p.ba.contacts.clear();
        ended.emplace(it->first, std::move(p));
        it = pairs_.erase(it);
    }
}

// Turns the touching points of one pair of objects into this step's pairs and their events.
void PhysicsWorld::AddTouches(const btCollisionObject* o0, const btCollisionObject* o1, bool trigger) {
    std::vector<Event>& events = events_;
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    Pair* pair = nullptr;
    bool swap = false;
    for (const TouchPoint& tp : touches_) {
        Collider* c0 = ColliderOf(o0, tp.part0, tp.index0);
        Collider* c1 = ColliderOf(o1, tp.part1, tp.index1);
        if (!c0 || !c1 || c0 == c1) continue;
        if (c0 != last0 || c1 != last1) {
            last0 = c0;
            last1 = c1;
            pair = nullptr;
            if (!Layers::Collide(c0->state().layer, c1->state().layer)) continue;
            // a is the collider with the lower instance id.
            swap = c0->GetInstanceID() > c1->GetInstanceID();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a->GetInstanceID())) << 32) |
                                 static_cast<uint32_t>(b->GetInstanceID());
            auto [it, inserted] = pairs_.try_emplace(key);
            Pair& p = it->second;
            if (inserted) {
                p.a = a;
                p.b = b;
                p.trigger = trigger;
                p.id = nextPairId_++;
                ++a->state().pairs;
                ++b->state().pairs;
            }
            if (p.stamp == stamp_) {
                pair = &p;  // already seen this step (another manifold of the same colliders)
                continue;
            }
            events.push_back({key, p.id, p.stamp == 0 ? Phase::Enter : Phase::Stay});
            p.stamp = stamp_;
            if (p.ra.get() != a->state().owner) p.ra = a->state().owner;
            if (p.rb.get() != b->state().owner) p.rb = b->state().owner;
            Rigidbody* ra = p.ra.get();
            Rigidbody* rb = p.rb.get();
            const uint32_t want = trigger ? HookTrigger : HookCollision;
            p.listened =
                (HooksOf(*a) | HooksOf(*b) | (ra ? HooksOf(*ra) : 0u) | (rb ? HooksOf(*rb) : 0u)) & want;
            if (!trigger && p.listened) {
                const Vector3 va = ra ? ra->state().preVelocity : Vector3::zero();
                const Vector3 vb = rb ? rb->state().preVelocity : Vector3::zero();
                auto fill = [](Collision& col, Collider* other, Rigidbody* otherBody, const Vector3& rel) {
                    col.contacts.clear();
                    col.collider = other;
                    col.rigidbody = otherBody;
                    col.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
                    col.transform = otherBody ? &otherBody->transform() : &other->transform();
                    col.relativeVelocity = rel;
                };
                fill(p.ab, b, rb, vb - va);
                fill(p.ba, a, ra, va - vb);
            }
            pair = &p;
        }
        if (!pair || trigger || !pair->listened || pair->ab.contacts.size() >= 8) continue;
        const btManifoldPoint& pt = *tp.point;
        // Bullet's normal points from body1 toward body0.
        const Vector3 n0 = V(pt.m_normalWorldOnB);
        const Vector3 towardA = swap ? -n0 : n0;
        const Vector3 point = V(pt.getPositionWorldOnB());
        Collider* a = pair->a.get();
        Collider* b = pair->b.get();
        pair->ab.contacts.push_back({point, towardA, pt.getDistance(), a, b});
        pair->ba.contacts.push_back({point, -towardA, pt.getDistance(), b, a});
    }
}

void PhysicsWorld::BuildContacts() {
    ++stamp_;
    std::vector<Event>& events = events_;
    events.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        auto* i0 = InfoOf(o0);
        auto* i1 = InfoOf(o1);
        if (!i0 || !i1 || i0->trigger || i1->trigger) continue;
        touches_.clear();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() <= kTouching)
                touches_.push_back({&pt, pt.m_partId0, pt.m_index0, pt.m_partId1, pt.m_index1});
        }
        AddTouches(o0, o1, false);
    }
    // Trigger pairs: every pair of the broadphase with a trigger on one side, tested afresh.
    btBroadphasePairArray& bp = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < bp.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(bp[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(bp[i].m_pProxy1->m_clientObject);
        auto* i0 = InfoOf(o0);
        auto* i1 = InfoOf(o1);
        if (!i0 || !i1 || !(i0->trigger || i1->trigger)) continue;
        touches_.clear();
        TestTriggerPair(*world_, o0, o1, touches_);
        AddTouches(o0, o1, true);
    }
    std::unordered_map<uint64_t, Pair> ended;
    EndPairs([&](const Pair& p) { return p.stamp != stamp_; }, events, ended);
    if (!events.empty()) {
        // Callbacks may step nothing, but may end pairs (and so call EndPairsOf): work on a copy.
        std::vector<Event> list = events;
        Dispatch(list, &ended);
    }
}

void PhysicsWorld::Dispatch(const std::vector<Event>& events, std::unordered_map<uint64_t, Pair>* ended) {
    for (const Event& e : events) {
        Pair copy;
        if (e.phase == Phase::Exit) {
            auto it = ended->find(e.key);
            if (it == ended->end() || it->second.id != e.id) continue;
            copy = std::move(it->second);
        } else {
            // A callback earlier in this list may have ended the pair.
            auto it = pairs_.find(e.key);
            if (it == pairs_.end() || it->second.id != e.id ||
                !(it->second.listened & HookFor(it->second, e.phase)))
                continue;
            copy = it->second;
        }
        DeliverPair(copy, e.phase);
    }
}

void PhysicsWorld::DeliverPair(const Pair& p, Phase phase) {
    Collider* a = p.a.get();
    Collider* b = p.b.get();
    if (!a || !b) return;
    auto sides = [&](Collider* self, Rigidbody* body, auto&& deliver) {
        GameObject* own = &self->gameObject();
        deliver(own);
        if (body && body->alive() && &body->gameObject() != own) deliver(&body->gameObject());
    };
    if (p.trigger) {
        const char* name = phase == Phase::Enter  ? "OnTriggerEnter"
                           : phase == Phase::Stay ? "OnTriggerStay"
                                                  : "OnTriggerExit";
        auto side = [&](Collider* self, Rigidbody* body, Collider* other) {
            sides(self, body, [&](GameObject* go) {
                DeliverTo(go, HookFor(p, phase), name, [&](Behaviour& beh) {
                    if (!other->alive()) return;
                    if (phase == Phase::Enter)
                        beh.OnTriggerEnter(*other);
                    else if (phase == Phase::Stay)
                        beh.OnTriggerStay(*other);
                    else
                        beh.OnTriggerExit(*other);
                });
            });
        };
        side(a, p.ra.get(), b);
        if (b->alive() && a->alive()) side(b, p.rb.get(), a);
    } else {
        const char* name = phase == Phase::Enter  ? "OnCollisionEnter"
                           : phase == Phase::Stay ? "OnCollisionStay"
                                                  : "OnCollisionExit";
        auto side = [&](Collider* self, Rigidbody* body, const Collision& col) {
            sides(self, body, [&](GameObject* go) {
                DeliverTo(go, HookFor(p, phase), name, [&](Behaviour& beh) {
                    if (phase == Phase::Enter)
                        beh.OnCollisionEnter(col);
                    else if (phase == Phase::Stay)
                        beh.OnCollisionStay(col);
                    else
                        beh.OnCollisionExit(col);
                });
            });
        };
        side(a, p.ra.get(), p.ab);
        if (b->alive() && a->alive()) side(b, p.rb.get(), p.ba);
    }
}

void PhysicsWorld::EndPairsOf(const Collider& c) {
    if (c.state().pairs <= 0) return;
    std::vector<Event> events;
    std::unordered_map<uint64_t, Pair> ended;
    EndPairs([&](const Pair& p) { return p.a.get() == &c || p.b.get() == &c; }, events, ended);
    if (!events.empty()) Dispatch(events, &ended);
}
