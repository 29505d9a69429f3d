#pragma once
// The scene's one effects pool: every muzzle flash, ejected shell, hit and blood effect and every
// projectile of the gun system comes from here instead of Instantiate / Destroy.
//
// Spawn hands out an inactive copy of the template made earlier (a new copy only when every copy
// is in use), places and activates it, and takes it back after `lifetime` seconds (0: kept until
// the caller deactivates it). A copy is free again as soon as it is inactive: a projectile that
// hits something deactivates itself, and that is its return. Spawned with a velocity, the pool
// moves the copy itself each frame (under gravity when asked), so a shell needs no physics body: a
// falling copy casts one short ray down its step against groundMask (triggers aside) and comes to
// rest where it meets the ground, until its lifetime ends.
//
// Once every template has as many copies as are live at once, a spawn allocates nothing.
// The pool is reached through Instance; without one, Spawn copies and destroys (SpawnOrCopy).
#include <vector>

#include "platform/core/Engine.h"

// Where a pooled copy goes: under `parent` (the pool without one), moved by the pool at
// `velocity` (world units per second), under gravity when asked.
struct SpawnOptions {
    Transform* parent = nullptr;
    Vector3 velocity;
    bool gravity = false;
};

class EffectsPool : public Behaviour {
    GP_OBJECT(EffectsPool, Behaviour)
public:
    static inline Ref<EffectsPool> Instance;

    // Scene data: templates made ready on Awake, `prewarmCount` copies each.
    std::vector<Prefab> prewarm;
    int prewarmCount = 8;
    // What a falling copy lands on: the city's ground and buildings (Default, Ground, Buildings and
    // both rope surfaces).
    LayerMask groundMask = (1 << 0) | (1 << 8) | (1 << 9) | (1 << 12) | (1 << 23);

    // A live copy of `prefab` at the pose, returned after `lifetime` s (0: never by the pool).
    GameObject* Spawn(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                      float lifetime, const SpawnOptions& options = {});
    // Through the scene's pool, or a plain copy destroyed after `lifetime` when there is none.
    static GameObject* SpawnOrCopy(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                   float lifetime, const SpawnOptions& options = {});
    // Takes a copy back now (deactivates it under the pool).
    void Return(GameObject& copy);

    int liveCount() const;
    int copyCount() const;  // every copy made, live or free

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void VisitFields(FieldVisitor& f) override;

private:
    struct Shelf {
        const void* key = nullptr;
        std::vector<Ref<GameObject>> copies;
        size_t next = 0;  // where the search for a free copy starts
    };
    struct Live {
        Ref<GameObject> go;
        float until = 0;  // 0: no lifetime
        Vector3 velocity;
        bool moving = false, gravity = false;
    };
    Shelf& ShelfFor(const Prefab& prefab);
    GameObject* FreeCopy(Shelf& shelf, const Prefab& prefab);
    std::vector<Shelf> shelves_;
    std::vector<Live> live_;
};
